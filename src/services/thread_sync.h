#pragma once
// A lock and a condition for threads that hand work to each other many times a shot (the
// encoders' helpers, the shot writer). On Windows they are the system's slim reader/writer
// lock and condition variable (Vista and later), whose waits and wakes stay inside the
// process; this toolchain's C++ mutex and condition variable wait on kernel semaphores,
// which under Wine is a round trip to its server for every wait and every wake. On other
// systems they are the C++ library's. Neither is recursive; both work with std::unique_lock
// and std::lock_guard.
#include <chrono>
#include <mutex>
#if !defined(_WIN32)
#include <condition_variable>
#endif

namespace ekranix::runtime {

class ThreadLock {
 public:
  ThreadLock() = default;
  ThreadLock(const ThreadLock&) = delete;
  ThreadLock& operator=(const ThreadLock&) = delete;
  void lock();
  void unlock();
  bool try_lock();

 private:
  friend class ThreadCondition;
#if defined(_WIN32)
  void* native_ = nullptr;  // an SRWLOCK, whose initial state is all zero
#else
  std::mutex native_;
#endif
};

class ThreadCondition {
 public:
  ThreadCondition() = default;
  ThreadCondition(const ThreadCondition&) = delete;
  ThreadCondition& operator=(const ThreadCondition&) = delete;
  void notify_one();
  void notify_all();
  // One wait with the lock held: returns when woken, or spuriously.
  void wait(std::unique_lock<ThreadLock>& hold);
  template <class Ready>
  void wait(std::unique_lock<ThreadLock>& hold, Ready ready) {
    while (!ready()) wait(hold);
  }
  // Waits until ready() or until `longest` has passed; gives ready() at the end.
  template <class Rep, class Period, class Ready>
  bool wait_for(std::unique_lock<ThreadLock>& hold, const std::chrono::duration<Rep, Period>& longest, Ready ready) {
    const auto end = std::chrono::steady_clock::now() + longest;
    while (!ready()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return ready();
      WaitMilliseconds(hold, static_cast<unsigned long>(left.count()));
    }
    return true;
  }

 private:
  void WaitMilliseconds(std::unique_lock<ThreadLock>& hold, unsigned long milliseconds);
#if defined(_WIN32)
  void* native_ = nullptr;  // a CONDITION_VARIABLE, whose initial state is all zero
#else
  std::condition_variable_any native_;
#endif
};

}  // namespace ekranix::runtime
