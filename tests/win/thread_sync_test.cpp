// The thread lock and condition on Windows (the system's slim reader/writer lock and
// condition variable): one holder at a time, a wake reaches the waiters it is meant for,
// a bounded wait ends at its bound and not before, and a wait that is satisfied ends early.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "services/thread_sync.h"

using ekranix::runtime::ThreadCondition;
using ekranix::runtime::ThreadLock;

namespace {

TEST(ThreadLock, HasOneHolderAtATime) {
  ThreadLock lock;
  long long counter = 0;  // not atomic: only the lock keeps the threads' additions whole
  std::atomic<int> started{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      ++started;
      while (started.load() < 4) {
      }  // all four add at once
      for (int i = 0; i < 1000000; ++i) {
        std::lock_guard<ThreadLock> hold(lock);
        ++counter;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(counter, 4000000);

  std::unique_lock<ThreadLock> held(lock);
  std::thread other([&] { EXPECT_FALSE(lock.try_lock()) << "taken while another thread holds it"; });
  other.join();
  held.unlock();
  ASSERT_TRUE(lock.try_lock());
  lock.unlock();
}

// A producer hands numbers to a consumer one at a time, each waiting for the other: every
// number arrives, in order, none twice.
TEST(ThreadCondition, HandsWorkBackAndForthWithoutLosingAWake) {
  ThreadLock lock;
  ThreadCondition changed;
  int slot = -1;  // -1: empty
  std::vector<int> received;
  std::thread consumer([&] {
    std::unique_lock<ThreadLock> hold(lock);
    for (;;) {
      changed.wait(hold, [&] { return slot != -1; });
      if (slot == 0) return;
      received.push_back(slot);
      slot = -1;
      changed.notify_one();
    }
  });
  {
    std::unique_lock<ThreadLock> hold(lock);
    for (int n = 1; n <= 5000; ++n) {
      changed.wait(hold, [&] { return slot == -1; });
      slot = n;
      changed.notify_one();
    }
    changed.wait(hold, [&] { return slot == -1; });
    slot = 0;
    changed.notify_one();
  }
  consumer.join();
  ASSERT_EQ(received.size(), 5000u);
  for (int n = 1; n <= 5000; ++n) ASSERT_EQ(received[n - 1], n);
}

TEST(ThreadCondition, NotifyAllWakesEveryWaiter) {
  ThreadLock lock;
  ThreadCondition go;
  bool open = false;
  int waiting = 0;
  std::atomic<int> through{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&] {
      std::unique_lock<ThreadLock> hold(lock);
      ++waiting;
      go.wait(hold, [&] { return open; });
      ++through;
    });
  // Until all six are inside their wait (they count themselves under the lock and wait
  // without letting it go in between), however slowly the threads start.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (bool all = false; !all && std::chrono::steady_clock::now() < give_up; std::this_thread::yield()) {
    std::lock_guard<ThreadLock> hold(lock);
    all = waiting == 6;
  }
  {
    std::lock_guard<ThreadLock> hold(lock);
    open = true;
  }
  go.notify_all();
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(through.load(), 6);
}

TEST(ThreadCondition, ABoundedWaitEndsAtItsBoundOrWhenReady) {
  ThreadLock lock;
  ThreadCondition changed;
  std::unique_lock<ThreadLock> hold(lock);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(changed.wait_for(hold, std::chrono::milliseconds(120), [] { return false; }));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(120)) << "ended before its bound";
  EXPECT_TRUE(hold.owns_lock());

  bool ready = false;
  std::thread other([&] {
    std::lock_guard<ThreadLock> inner(lock);
    ready = true;
    changed.notify_all();
  });
  // Ready long before the bound on any machine: the wait ends with it, holding the lock.
  EXPECT_TRUE(changed.wait_for(hold, std::chrono::minutes(2), [&] { return ready; }));
  EXPECT_TRUE(hold.owns_lock());
  hold.unlock();
  other.join();
}

}  // namespace
