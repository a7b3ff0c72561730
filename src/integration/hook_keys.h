#pragma once
// What the keyboard hook does with each key it sees, decided without the system: the hook
// thread (keyboard_hook_win.cpp) feeds every key-down and key-up into HookKeyEvent and does
// what it says. The hook stands in for hotkeys the system refused, so it acts exactly as a
// registration with MOD_NOREPEAT would:
//   - a key-down of a hooked key with exactly the hooked modifiers held (no more, no fewer)
//     is swallowed and becomes one hotkey message with that key's id;
//   - a key-down of that key while it is already down (the keyboard's auto-repeat) posts
//     nothing: it is swallowed when the first down was, and passed when it was not;
//   - the key-up of a swallowed key-down is swallowed too, so that no other program sees
//     half of the press; every other key-up passes;
//   - every other key passes untouched, the modifiers themselves always.
// Modifiers are RegisterHotKey's bits: MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4, MOD_WIN 8.
#include <cstdint>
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
// `keys` that is down now, with whether its key-down was swallowed.
struct HookKeyboard {
  std::vector<HookedKey> keys;
  struct Pressed {
    unsigned virtualKey;
    bool swallowed;
  };
  std::vector<Pressed> pressed;
};

struct HookAction {
  bool swallow = false;  // true: the key goes no further (the hook answers nonzero)
  std::int32_t post = -1;  // the hotkey id to post, -1 for none
};

// One key event: virtual_key going down (up false) or up, with these modifiers held.
HookAction HookKeyEvent(HookKeyboard& keyboard, unsigned virtual_key, bool up, unsigned modifiers_held);

}  // namespace ekranix::integration
