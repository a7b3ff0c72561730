// The POSIX body of the thread lock and condition, for the host build.
#if !defined(_WIN32)
#include "services/thread_sync.h"

namespace ekranix::runtime {

void ThreadLock::lock() { native_.lock(); }
void ThreadLock::unlock() { native_.unlock(); }
bool ThreadLock::try_lock() { return native_.try_lock(); }

void ThreadCondition::notify_one() { native_.notify_one(); }
void ThreadCondition::notify_all() { native_.notify_all(); }

void ThreadCondition::wait(std::unique_lock<ThreadLock>& hold) { native_.wait(hold); }

void ThreadCondition::WaitMilliseconds(std::unique_lock<ThreadLock>& hold, unsigned long milliseconds) {
  native_.wait_for(hold, std::chrono::milliseconds(milliseconds));
}

}  // namespace ekranix::runtime
#endif
