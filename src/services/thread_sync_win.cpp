/*
 * The system works directly on the pointer-sized field inside each object, so nothing is
 * allocated, created or closed. A wait gives up the caller's lock while it sleeps and holds it
 * again on return.
 */
#include "services/thread_sync.h"

#include <windows.h>

namespace ekranix::runtime {

namespace {

static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*),
              "the lock and the condition keep the system's objects in one pointer each");

PSRWLOCK NativeLock(void** native) { return reinterpret_cast<PSRWLOCK>(native); }
PCONDITION_VARIABLE NativeCondition(void** native) { return reinterpret_cast<PCONDITION_VARIABLE>(native); }

}  // namespace

void ThreadLock::lock() { AcquireSRWLockExclusive(NativeLock(&native_)); }
void ThreadLock::unlock() { ReleaseSRWLockExclusive(NativeLock(&native_)); }
bool ThreadLock::try_lock() { return TryAcquireSRWLockExclusive(NativeLock(&native_)) != 0; }

void ThreadCondition::notify_one() { WakeConditionVariable(NativeCondition(&native_)); }
void ThreadCondition::notify_all() { WakeAllConditionVariable(NativeCondition(&native_)); }

void ThreadCondition::wait(std::unique_lock<ThreadLock>& hold) {
  // The caller must hold the lock. The final 0 says it is held exclusively, the only way lock()
  // takes it.
  SleepConditionVariableSRW(NativeCondition(&native_), NativeLock(&hold.mutex()->native_), INFINITE, 0);
}

void ThreadCondition::WaitMilliseconds(std::unique_lock<ThreadLock>& hold, unsigned long milliseconds) {
  // The result is dropped, so a timeout looks like a wake; wait_for tests ready() and the clock
  // again.
  SleepConditionVariableSRW(NativeCondition(&native_), NativeLock(&hold.mutex()->native_), milliseconds, 0);
}

}  // namespace ekranix::runtime
