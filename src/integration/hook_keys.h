#pragma once
// What the keyboard hook does with each key it sees, decided without the system: the hook
// thread (keyboard_hook_win.cpp) feeds every key-down and key-up into HookKeyEvent and does
// what it says. The hook stands in for hotkeys the system refused, so it acts exactly as a
// registration with MOD_NOREPEAT would:
//   - a key-down of a hooked key with exactly the hooked modifiers held (no more, no fewer)
//     is swallowed and becomes one hotkey message with that key's id;
//   - a key-down of that key while it is already down (the keyboard's auto-repeat) posts
//     nothing: it is swallowed when the first down was, and passed when it was not. "Already
//     down" is told by time: a key-down is a repeat only when it comes within the repeat
//     window of the last event of that key; a later one is a new press, and the key-up that
//     never came (an elevated window or the secure desktop in front took it, another hook
//     swallowed it) is forgotten;
//   - the key-up of a swallowed key-down is swallowed too, so that no other program sees
//     half of the press; every other key-up passes;
//   - every other key passes untouched, the modifiers themselves always.
// Modifiers are RegisterHotKey's bits: MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4, MOD_WIN 8.
#include <cstdint>
#include <deque>
#include <vector>

namespace ekranix::integration {

constexpr unsigned HOOK_MOD_ALT = 0x1;
constexpr unsigned HOOK_MOD_CONTROL = 0x2;
constexpr unsigned HOOK_MOD_SHIFT = 0x4;
constexpr unsigned HOOK_MOD_WIN = 0x8;

// One combination the hook takes: the hotkey id it posts, the modifiers, the virtual key,
// and the window (an HWND) that gets the message; the decision does not look at the window.
struct HookedKey {
  std::int32_t id = 0;
  unsigned modifiers = 0;
  unsigned virtualKey = 0;
  std::uintptr_t window = 0;
};

// The keys and what the hook has seen of them. pressed holds one entry per virtual key of
// `keys` that is down now, with whether its key-down was swallowed and the time of its last
// event (the system's milliseconds, KBDLLHOOKSTRUCT.time, which wrap).
struct HookKeyboard {
  std::vector<HookedKey> keys;
  struct Pressed {
    unsigned virtualKey;
    bool swallowed;
    std::uint32_t lastTime;
  };
  std::vector<Pressed> pressed;
};

struct HookAction {
  bool swallow = false;  // true: the key goes no further (the hook answers nonzero)
  std::int32_t post = -1;  // the hotkey id to post, -1 for none
};

// One key event at `time` (ms): virtual_key going down (up false) or up, with these
// modifiers held. A key-down of a key that is down counts as its auto-repeat when it comes
// at most repeat_window_ms after that key's last event.
HookAction HookKeyEvent(HookKeyboard& keyboard, unsigned virtual_key, bool up, unsigned modifiers_held,
                        std::uint32_t time, std::uint32_t repeat_window_ms);

// The repeat window for the keyboard's settings (SPI_GETKEYBOARDDELAY 0 to 3, a quarter of a
// second each from 250 ms; SPI_GETKEYBOARDSPEED 0 to 31, about 2.5 to 30 repeats a second):
// the longer of the delay before the first repeat and the time between two repeats, with a
// margin for a busy system.
std::uint32_t HookRepeatWindowMs(unsigned keyboard_delay, unsigned keyboard_speed);

// --- The watchdog -------------------------------------------------------------------------
// A low-level hook can be removed by the system without a word (a call of it that took too
// long). The program also hears every key through raw input, and counts on both sides the
// key-downs of the hooked virtual keys. While the hook lives it has seen at least every
// key-down raw input has (more where the system leaves a swallowed key out of raw input):
// raw input ahead of the hook means the hook is gone. Then the presses raw input saw after
// the hook's last one (decided as the hook decides them, by HookKeyEvent) are taken as shots
// all the same: those before it the hook has taken already.
struct HookWatch {
  HookKeyboard raw;                    // the hooked keys and what raw input has seen of them
  std::uint32_t hookDownsAtCheck = 0;  // the hook's own count at the last check
  // One entry for each key-down of a hooked key raw input saw since the last check, in order:
  // the hotkey id of a press, -1 for a repeat or a combination that is not ours.
  std::vector<std::int32_t> downs;
};

// A raw key event, as HookKeyEvent takes it. True when it was a key-down of a hooked key:
// the check is due once the hook has had time to see it too.
bool HookWatchRawKey(HookWatch& watch, unsigned virtual_key, bool up, unsigned modifiers_held, std::uint32_t time,
                     std::uint32_t repeat_window_ms);

// The check, with the hook's count of key-downs of hooked keys now (it only grows while one
// hook thread runs). Returns the hotkey ids to take as shots: empty while the hook lives;
// when the hook fell behind (and *dead is set), the presses among the key-downs it missed,
// the last ones raw input saw. Both counts start again from here.
std::vector<std::int32_t> HookWatchCheck(HookWatch& watch, std::uint32_t hook_downs, bool* dead);

// --- Modifiers from raw input ----------------------------------------------------------------
// Raw input's events come later than the keys were pressed (after a shot, for one), when the
// asynchronous key state no longer tells which modifiers were held: they are followed from
// the events themselves. True when virtual_key is a modifier key (Ctrl, Shift, Alt, the
// Windows keys, left, right or either), and then *held is brought up to date.
bool TrackModifierKey(unsigned* held, unsigned virtual_key, bool up);

// --- Repeats of registered keys ------------------------------------------------------------
// Where a system repeats a registered hotkey although it was registered with MOD_NOREPEAT
// (Wine does), its messages cannot tell a repeat from a new press: a burst of them may wait
// in the queue while a shot runs. Raw input's key events, which the system gives beside the
// hotkey messages, can: each key-down after a key-up (or after the repeat window) is a press
// of that key with the modifiers held then, each other key-down a repeat of it. Each hotkey
// message of a combination takes the oldest key-down raw input has shown for it, and is a
// repeat when that was; a message for which raw input has shown nothing (a system that gives
// no raw input for a hotkey) is a press. A combination's key-downs that no hotkey message
// takes (one held by another program) are kept up to a bound, the oldest let go first.
struct RegisteredRepeats {
  struct Down {
    unsigned virtualKey;
    unsigned modifiers;  // held at its press
    std::uint32_t lastTime;
  };
  std::vector<Down> down;  // the keys down now, as raw input showed them
  struct Downs {
    unsigned virtualKey;
    unsigned modifiers;
    std::deque<bool> repeats;  // the key-downs not yet taken, oldest first: true for a repeat
  };
  std::vector<Downs> combinations;
};

void RegisteredRawKey(RegisteredRepeats& repeats, unsigned virtual_key, bool up, unsigned modifiers_held,
                      std::uint32_t time, std::uint32_t repeat_window_ms);
// The hotkey message of a registered combination: true when it is a repeat (no callback runs).
bool RegisteredHotkeyIsRepeat(RegisteredRepeats& repeats, unsigned virtual_key, unsigned modifiers);

}  // namespace ekranix::integration
