#include "imaging/helper_threads.h"
#include "imaging/helper_threads_testing.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "services/background_thread.h"
#include "services/thread_sync.h"

namespace ekranix::imaging {

namespace {

struct HelperPool {
  runtime::ThreadLock calls;  // held by the call that has the helpers
  runtime::ThreadLock lock;   // guards the rest
  runtime::ThreadCondition wake;  // a call has seats for helpers
  runtime::ThreadCondition left;  // a helper returned from a call's work
  void (*work)(void* context) = nullptr;
  void* context = nullptr;
  std::uint64_t call = 0;  // the number of the latest call (from 1): a helper takes one seat of each at most
  int seats = 0;    // helpers the running call still takes
  int working = 0;  // helpers inside its work
  int threads = 0;  // helpers started
};
// The encoders' threads waiting while presses copy the screen.
struct StandAside {
  std::atomic<int> scopes{0};  // EncodersStandAside scopes open
  runtime::ThreadLock lock;
  runtime::ThreadCondition over;  // the last scope closed
};
struct HelperThreadsState {
  HelperPool* pool = nullptr;  // made once, never freed: its threads outlive every caller
  std::once_flag made;
  StandAside* aside = nullptr;  // the same
  std::once_flag asideMade;
};
HelperThreadsState state;

HelperPool& Pool() {
  std::call_once(state.made, [] { state.pool = new HelperPool; });
  return *state.pool;
}

StandAside& Aside() {
  std::call_once(state.asideMade, [] { state.aside = new StandAside; });
  return *state.aside;
}

void RunHelper(void* context) {
  auto& pool = *static_cast<HelperPool*>(context);
  std::unique_lock<runtime::ThreadLock> hold(pool.lock);
  for (std::uint64_t served = 0;;) {  // none yet
    pool.wake.wait(hold, [&] { return pool.seats > 0 && pool.call != served; });
    served = pool.call;
    --pool.seats;
    ++pool.working;
    void (*const work)(void*) = pool.work;
    void* const work_context = pool.context;
    hold.unlock();
    work(work_context);
    hold.lock();
    // Only the end of a call waits on this, for the last one: one wake, not one a helper.
    if (--pool.working == 0) pool.left.notify_all();
  }
}

}  // namespace

void StartHelperThreads(int count) {
  HelperPool& pool = Pool();
  std::lock_guard<runtime::ThreadLock> hold(pool.lock);
  while (pool.threads < count && runtime::StartBackgroundThread(RunHelper, &pool, HELPER_STACK_RESERVE))
    ++pool.threads;
}

int StartedHelperThreads() {
  HelperPool& pool = Pool();
  std::lock_guard<runtime::ThreadLock> hold(pool.lock);
  return pool.threads;
}

HelperCall::HelperCall(int wanted) {
  HelperPool& pool = Pool();
  pool.calls.lock();
  StartHelperThreads(wanted);
  std::lock_guard<runtime::ThreadLock> hold(pool.lock);
  seats_ = std::max(0, std::min(wanted, pool.threads));
}

void HelperCall::Run(void (*work)(void* context), void* context) {
  HelperPool& pool = Pool();
  {
    std::lock_guard<runtime::ThreadLock> hold(pool.lock);
    if (running_ || !work || seats_ == 0) return;
    running_ = true;
    ++pool.call;
    pool.work = work;
    pool.context = context;
    pool.seats = seats_;
  }
  // Outside the lock, so that the woken helpers do not queue up on it behind the caller.
  pool.wake.notify_all();
}

HelperCall::~HelperCall() {
  HelperPool& pool = Pool();
  {
    std::unique_lock<runtime::ThreadLock> hold(pool.lock);
    pool.seats = 0;
    pool.left.wait(hold, [&] { return pool.working == 0; });
    pool.work = nullptr;
    pool.context = nullptr;
  }
  pool.calls.unlock();
}

int StandAsideScopesOpen() {
  return Aside().scopes.load();
}

EncodersStandAside::EncodersStandAside() {
  Aside().scopes.fetch_add(1);
}

EncodersStandAside::~EncodersStandAside() {
  StandAside& aside = Aside();
  // Under the lock, so that an encoder between its look at the count and its wait does
  // not miss the wake.
  std::lock_guard<runtime::ThreadLock> hold(aside.lock);
  if (aside.scopes.fetch_sub(1) == 1) aside.over.notify_all();
}

void StandAsideWhenAsked() {
  StandAside& aside = Aside();
  if (aside.scopes.load() == 0) return;
  std::unique_lock<runtime::ThreadLock> hold(aside.lock);
  aside.over.wait_for(hold, STAND_ASIDE_LONGEST, [&] { return aside.scopes.load() == 0; });
}

}  // namespace ekranix::imaging
