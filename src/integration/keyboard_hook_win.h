#pragma once
// The low-level keyboard hook (WH_KEYBOARD_LL) that takes the keys the system would not
// register, on a thread of its own with its own message loop: a hook on the main thread
// would be dropped by Windows whenever a long save keeps that thread from answering within
// the system's hook time-out. The thread does nothing but decide each key (hook_keys.h) and
// post the hotkey message the system would have posted, WM_HOTKEY with the key's id
// (lParam: modifiers in the low word, virtual key in the high word), to the key's window.
// So a hooked key takes the same road as a registered one.
//
// The thread runs at THREAD_PRIORITY_TIME_CRITICAL, so that a loaded system still gets its
// answer in time: Windows removes a low-level hook silently when one call of it takes longer
// than its time-out (at most 1 s since Windows 10 1709). It puts its hook in again every few
// minutes, and whenever KeyboardHookReinstall asks; a new hook is in place before the old
// one goes, so no key slips between them.
//
// Start, stop and the rest are called from the main thread; the keys are handed over when
// the thread starts and are the thread's alone while it runs. The one thing shared is the
// count of key-downs the hook has seen (KeyboardHookDownsSeen), an atomic counter.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "integration/hook_keys.h"

namespace ekranix::integration {

// Starts the hook thread for these keys (a running one is stopped first) and waits until
// its hook is in place. True when it is; false when the thread or the hook could not be
// made, and then no thread is left.
bool StartKeyboardHook(const std::vector<HookedKey>& keys);

// Removes the hook and ends its thread, waiting for it; nothing when none runs.
void StopKeyboardHook();

// Asks the hook thread to put its hook in again (after a resume, an unlock, or when the
// watchdog found it gone) and waits until it has: true then; false when no hook thread runs
// or it did not answer within a few seconds.
bool KeyboardHookReinstall();

// Key-downs of the hooked virtual keys the hook has seen (whatever it did with them), from
// the program's start: it stops growing when the system has removed the hook.
std::uint32_t KeyboardHookDownsSeen();

// The repeat window of HookKeyEvent for the keyboard's settings now.
std::uint32_t KeyboardRepeatWindowMs();

// For tests of the watchdog: the hook thread removes its hook and tells nobody, as the
// system does with a slow hook; the thread runs on. Returns once that is done (true), or
// false when no hook thread runs.
bool KeyboardHookDropSilently();

// The RegisterHotKey modifier bits (MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN) of the
// modifier keys that are down now, as the system's asynchronous key state has them.
unsigned HeldModifierKeys();

}  // namespace ekranix::integration
