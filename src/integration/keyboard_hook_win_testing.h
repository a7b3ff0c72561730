#pragma once
// For tests only: whether the keyboard hook's thread runs, and which thread it is.
#include <windows.h>

namespace ekranix::integration {

// The hook thread's id, 0 when none runs.
DWORD KeyboardHookThreadId();

}  // namespace ekranix::integration
