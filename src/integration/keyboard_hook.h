#pragma once
// The low-level keyboard hook (WH_KEYBOARD_LL) that takes the keys the system would not
// register, on a thread of its own with its own message loop: a hook on the main thread
// would be dropped by Windows whenever a long save keeps that thread from answering within
// the system's hook time-out. The thread does nothing but decide each key (hook_keys.h) and
// post the hotkey message the system would have posted, WM_HOTKEY with the key's id
// (lParam: modifiers in the low word, virtual key in the high word), to the key's window.
// So a hooked key takes the same road as a registered one.
//
// Start and stop are called from the main thread; the keys are handed over when the thread
// starts and are the thread's alone while it runs, so nothing is shared or locked.
#include <windows.h>

#include <vector>

#include "integration/hook_keys.h"

namespace ekranix::integration {

// Starts the hook thread for these keys (a running one is stopped first) and waits until
// its hook is in place. True when it is; false when the thread or the hook could not be
// made, and then no thread is left.
bool StartKeyboardHook(const std::vector<HookedKey>& keys);

// Removes the hook and ends its thread, waiting for it; nothing when none runs.
void StopKeyboardHook();

// The RegisterHotKey modifier bits (MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN) of the
// modifier keys that are down now, as the system's asynchronous key state has them.
unsigned HeldModifierKeys();

}  // namespace ekranix::integration
