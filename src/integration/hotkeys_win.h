#pragma once
// System-wide hotkeys tied to named callbacks, and the event wait that runs those callbacks
// itself. A table of HOTKEY_SLOTS slots, made by HotkeyInit; slot n is registered with the
// system under hotkey id n. Slots are never freed: the table lives until the process ends,
// and the system drops the registrations then. Main thread only.
//
// One press, one callback: registrations carry MOD_NOREPEAT, so the keyboard's auto-repeat
// of a held key sends nothing more; where a system repeats all the same (Wine), a slot whose
// registered message ran its callback takes no other message until its key has been seen up
// (the key's state polled on a short timer). A combination the system refuses (another
// program holds it, as Windows' own screen-snipping tool holds PrintScreen) can be taken
// through the keyboard hook instead (HotkeyHookRefused, keyboard_hook_win.h), which posts the
// same message.
//
// While the hook takes keys:
//   - a watchdog hears every key through raw input (RIDEV_INPUTSINK on the slots' window) and
//     finds out at the next press when the system has removed the hook: that press is taken
//     all the same, and the hook is put in again (hook_keys.h, HookWatch);
//   - the hook is put in again at a resume from sleep and at the unlock of the session;
//   - every few seconds the hooked combinations are asked for again (the same probe as
//     HotkeyRegister); each one the system now gives is registered, and once none is left
//     for the hook its thread ends.
// The window's messages reach this module through HotkeyWatchMessage.
//
// A callback runs wherever its hotkey message is dispatched: in HotkeyWaitEvent, or inside
// any other loop of the thread (a menu's, a message box's, a window drag's), at once. A
// callback never starts inside another: a hotkey that comes while one runs waits until it
// has ended.
#include <windows.h>

#include <cstdint>
#include <string>

namespace ekranix::integration {

using HotkeyCallback = void (*)();

constexpr int HOTKEY_SLOTS = 1001;  // slots 0 to 1000

// HotkeyRegister's results besides 1 (registered) and 0 (the system refused).
constexpr std::uint32_t HOTKEY_TABLE_FULL = 0xDEAD;
constexpr std::uint32_t HOTKEY_BAD_ARGUMENTS = 0xDEADBEEF;

// How a filled slot's combination reaches the program.
enum class HotkeyTaken {
  None,        // the system refused it, and no hook takes it: the key does nothing here
  Registered,  // the system's registration
  Hooked,      // the keyboard hook, after the system refused it
};

// Makes the table with every slot free and stops a keyboard hook that runs; returns 0.
// Calling it again empties the table (the system keeps registrations made before). From
// then on, a hotkey message that another loop dispatches runs its slot's callback.
int HotkeyInit();

// Registers virtualKey with the modifiers whose flags are exactly 1 (Shift, Alt, Ctrl) for
// window, in the first free slot, tied to callback and name. 1 when the system took it, 0
// when it refused (the slot stays filled all the same, HotkeyTaken::None), HOTKEY_TABLE_FULL
// when no slot is free, HOTKEY_BAD_ARGUMENTS (and nothing changed) for a virtual key 0, no
// callback, an empty name, no window, or a call before HotkeyInit.
// The system is first asked whether another program holds the combination, with a thread
// registration made and released at once: some systems (Wine) refuse that one but let a
// window registration through beside the holder's. A combination held elsewhere is refused
// without a window registration.
std::uint32_t HotkeyRegister(HWND window, std::int32_t virtual_key, HotkeyCallback callback, const std::string& name,
                             std::int32_t shift, std::int32_t alt, std::int32_t ctrl);

// Takes every refused slot's combination through the keyboard hook, on its own thread
// (keyboard_hook_win.h): those slots become HotkeyTaken::Hooked. Returns how many slots are
// hooked; 0 also when there is nothing to hook or the hook could not be set, and then the
// refused slots stay HotkeyTaken::None.
int HotkeyHookRefused();

// Ends the keyboard hook and its thread; the hooked slots become HotkeyTaken::None.
void HotkeyReleaseHook();

// How often the hooked combinations are asked for again.
constexpr unsigned HOTKEY_RETRY_EVERY_MS = 5000;

// Sent to the slots' window by tests of the watchdog: the hook is removed behind the
// program's back, as the system removes a slow one. Answered 1 when it was, 0 when no hook ran.
constexpr UINT HOTKEY_DROP_HOOK_MESSAGE = WM_APP + 0x1402;

// Every message of the slots' window, before its own handling: raw input for the watchdog,
// resume and session unlock for the hook, HOTKEY_DROP_HOOK_MESSAGE. True when the message is
// this module's alone (then *answer is the window procedure's answer); false when the window
// goes on with it as usual (raw input included).
bool HotkeyWatchMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* answer);

// The modifier bits of RegisterHotKey for the three flags: each counts only when exactly 1.
UINT HotkeyModifiers(std::int32_t shift, std::int32_t alt, std::int32_t ctrl);

// How the combination of the slot with this id reaches the program now; HotkeyTaken::None
// also for a free slot, an id outside 0 to 1000 or before HotkeyInit.
HotkeyTaken HotkeyTakenBy(std::int32_t id);

// Waits like runtime::WaitEvent, but runs the callback of each hotkey message of a filled
// slot itself, to its end, and waits again; returns the first other event's kind. Before
// HotkeyInit it is exactly WaitEvent.
int HotkeyWaitEvent();

}  // namespace ekranix::integration
