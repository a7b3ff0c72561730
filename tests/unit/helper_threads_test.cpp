// The helper threads shared by the encoders: each seated helper runs a call's work once on
// a thread of its own, the end of a call waits for them, calls from several threads take
// turns, and the threads are started once. Also built with AddressSanitizer in the fuzz
// tree (asan.helper_threads).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "imaging/helper_threads.h"
#include "imaging/helper_threads_testing.h"

using namespace ekranix::imaging;

namespace {

constexpr auto kPatience = std::chrono::seconds(30);

// What the helpers of one call did.
struct Visits {
  std::mutex lock;
  std::condition_variable changed;
  std::multiset<std::thread::id> threads;
  bool release = true;  // false: the helpers wait inside work until it is true
  int returned = 0;
};

void Visit(void* context) {
  Visits& visits = *static_cast<Visits*>(context);
  std::unique_lock<std::mutex> hold(visits.lock);
  visits.threads.insert(std::this_thread::get_id());
  visits.changed.notify_all();
  visits.changed.wait(hold, [&] { return visits.release; });
  ++visits.returned;
}

// Waits until count helpers have come into work.
bool CameIn(Visits& visits, std::size_t count) {
  std::unique_lock<std::mutex> hold(visits.lock);
  return visits.changed.wait_for(hold, kPatience, [&] { return visits.threads.size() >= count; });
}

TEST(HelperThreads, EverySeatedHelperRunsTheWorkOnceOnAThreadOfItsOwn) {
  for (int wanted : {1, 3, 6}) {
    SCOPED_TRACE(wanted);
    Visits visits;
    {
      HelperCall call(wanted);
      ASSERT_EQ(call.seats(), wanted);
      call.Run(Visit, &visits);
      EXPECT_TRUE(CameIn(visits, static_cast<std::size_t>(wanted)));
    }
    EXPECT_EQ(visits.threads.size(), static_cast<std::size_t>(wanted)) << "a helper came twice or too many came";
    EXPECT_EQ(std::set<std::thread::id>(visits.threads.begin(), visits.threads.end()).size(), visits.threads.size());
    EXPECT_EQ(visits.threads.count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(visits.returned, wanted);
  }
}

TEST(HelperThreads, NoSeatsWantedRunsNothing) {
  for (int wanted : {0, -4}) {
    Visits visits;
    {
      HelperCall call(wanted);
      EXPECT_EQ(call.seats(), 0);
      call.Run(Visit, &visits);
    }
    EXPECT_TRUE(visits.threads.empty());
  }
}

TEST(HelperThreads, TheEndOfACallWaitsUntilEveryHelperHasReturned) {
  Visits visits;
  visits.release = false;
  std::thread releaser;
  {
    HelperCall call(4);
    call.Run(Visit, &visits);
    ASSERT_TRUE(CameIn(visits, 4));
    // Let the helpers go only a little after the end of the call has begun to wait.
    releaser = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::lock_guard<std::mutex> hold(visits.lock);
      visits.release = true;
      visits.changed.notify_all();
    });
  }
  {
    std::lock_guard<std::mutex> hold(visits.lock);
    EXPECT_EQ(visits.returned, 4) << "the call ended with helpers still inside its work";
  }
  releaser.join();
}

// A call's helpers see only their own call's context: calls made from several threads at
// once take turns, each whole.
TEST(HelperThreads, CallsFromSeveralThreadsTakeTurns) {
  std::atomic<int> owner{-1};
  std::atomic<int> strays{0};
  struct Call {
    std::atomic<int>* owner;
    std::atomic<int>* strays;
    int id;
    std::atomic<int> visits{0};
  };
  auto work = [](void* context) {
    Call& call = *static_cast<Call*>(context);
    if (call.owner->load() != call.id) ++*call.strays;
    std::this_thread::yield();
    if (call.owner->load() != call.id) ++*call.strays;
    ++call.visits;
  };
  std::vector<Call> calls(6);
  std::vector<std::thread> callers;
  for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
    calls[i].owner = &owner;
    calls[i].strays = &strays;
    calls[i].id = i;
    callers.emplace_back([&, i] {
      for (int round = 0; round < 20; ++round) {
        HelperCall call(3);
        owner = i;
        call.Run(work, &calls[i]);
      }
    });
  }
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(strays, 0);
  for (const Call& call : calls) EXPECT_LE(call.visits, 20 * 3);
}

TEST(HelperThreads, AreStartedOnceAndKept) {
  StartHelperThreads(5);
  const int started = StartedHelperThreads();
  EXPECT_GE(started, 5);
  StartHelperThreads(3);
  for (int round = 0; round < 10; ++round) {
    Visits visits;
    HelperCall call(5);
    call.Run(Visit, &visits);
    EXPECT_TRUE(CameIn(visits, 5));
  }
  EXPECT_EQ(StartedHelperThreads(), started);
}

// The encoders' look between their pieces: with scopes open it waits until the last of them
// closes, or by itself after STAND_ASIDE_LONGEST; the count of open scopes goes back to 0.
TEST(HelperThreads, EncodersStandAsideUntilTheLastScopeCloses) {
  using Clock = std::chrono::steady_clock;
  std::optional<EncodersStandAside> first, second;
  first.emplace();
  second.emplace();
  EXPECT_EQ(StandAsideScopesOpen(), 2);
  std::atomic<bool> back{false};
  const Clock::time_point start = Clock::now();
  std::thread encoder([&] {
    StandAsideWhenAsked();
    back = true;
  });
  // Back before its bound, with a scope still open, is the fault; after it tells nothing.
  const auto back_early = [&] { return back.load() && Clock::now() - start < STAND_ASIDE_LONGEST; };
  std::this_thread::sleep_for(STAND_ASIDE_LONGEST / 4);
  EXPECT_FALSE(back_early()) << "back with two scopes open";
  first.reset();
  std::this_thread::sleep_for(STAND_ASIDE_LONGEST / 4);
  EXPECT_FALSE(back_early()) << "back with the second scope still open";
  second.reset();
  encoder.join();
  EXPECT_EQ(StandAsideScopesOpen(), 0);

  const EncodersStandAside never_closed;
  const Clock::time_point waited = Clock::now();
  StandAsideWhenAsked();
  EXPECT_GE(Clock::now() - waited, STAND_ASIDE_LONGEST);
}

}  // namespace
