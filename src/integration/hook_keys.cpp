/*
 * Turns timed key events into decisions using only the state object the caller passes in; nothing
 * here locks, so calls on one object must not overlap. HookKeyEvent is the core, and
 * HookWatchRawKey runs it again over a second keyboard fed from raw input, so that HookWatchCheck
 * can compare the two sides and recover missed presses. For registered hotkeys, RegisteredRawKey
 * queues key-downs per combination and RegisteredHotkeyIsRepeat takes them from the front, so a
 * raw event has to be fed in before the message it explains.
 */
#include "integration/hook_keys.h"

#include <algorithm>
#include <iterator>

namespace ekranix::integration {

HookAction HookKeyEvent(HookKeyboard& keyboard, unsigned virtual_key, bool up, unsigned modifiers_held,
                        std::uint32_t time, std::uint32_t repeat_window_ms) {
  HookAction action;
  const auto hooked = [&](const HookedKey& key) { return key.virtualKey == virtual_key; };
  if (std::none_of(keyboard.keys.begin(), keyboard.keys.end(), hooked)) return action;
  auto& pressed = keyboard.pressed;
  const auto down = std::find_if(pressed.begin(), pressed.end(),
                                 [&](const HookKeyboard::Pressed& p) { return p.virtualKey == virtual_key; });
  if (up) {
    if (down == pressed.end()) return action;  // its key-down came before the hook
    action.swallow = down->swallowed;
    pressed.erase(down);
    return action;
  }
  if (down != pressed.end()) {
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (time - down->lastTime <= repeat_window_ms) {
      // Auto-repeat: the press it belongs to has had its answer.
      down->lastTime = time;
      action.swallow = down->swallowed;
      return action;
    }
    // Too late for a repeat: a new press, whose key's last key-up never came here.
    pressed.erase(down);
  }
  // Modifiers are compared only for a new press; repeats and the key-up reuse the stored answer,
  // so changing modifiers while the key is held cannot fire a hotkey.
  const auto match = std::find_if(keyboard.keys.begin(), keyboard.keys.end(), [&](const HookedKey& key) {
    return key.virtualKey == virtual_key && key.modifiers == modifiers_held;
  });
  const bool ours = match != keyboard.keys.end();
  // A press that is not ours is recorded too, so that its repeats and its key-up pass as it did.
  pressed.push_back({virtual_key, ours, time});
  if (ours) {
    action.swallow = true;
    action.post = match->id;
  }
  return action;
}

std::uint32_t HookRepeatWindowMs(unsigned keyboard_delay, unsigned keyboard_speed) {
  constexpr std::uint32_t kMarginMs = 150;
  // With delay 1 and speed 31 this is 500 ms against 33 ms between repeats, so the window is 650
  // ms.
  const std::uint32_t delay = 250 * (std::min(keyboard_delay, 3u) + 1);
  // Speed 0 is about 2.5 repeats a second, 31 about 30: about 400 ms to 33 ms between two.
  const std::uint32_t between = 400 - (400 - 33) * std::min(keyboard_speed, 31u) / 31;
  return std::max(delay, between) + kMarginMs;
}

bool HookWatchRawKey(HookWatch& watch, unsigned virtual_key, bool up, unsigned modifiers_held, std::uint32_t time,
                     std::uint32_t repeat_window_ms) {
  const auto hooked = [&](const HookedKey& key) { return key.virtualKey == virtual_key; };
  // HookKeyEvent also posts -1 for a key that is not hooked, so such keys must be turned away here
  // or they would be counted.
  if (std::none_of(watch.raw.keys.begin(), watch.raw.keys.end(), hooked)) return false;
  const HookAction action = HookKeyEvent(watch.raw, virtual_key, up, modifiers_held, time, repeat_window_ms);
  // The key-up had to reach HookKeyEvent to end the press, but only key-downs are counted.
  if (up) return false;
  watch.downs.push_back(action.post);
  return true;
}

std::vector<std::int32_t> HookWatchCheck(HookWatch& watch, std::uint32_t hook_downs, bool* dead) {
  const std::uint32_t hook_seen = hook_downs - watch.hookDownsAtCheck;
  *dead = watch.downs.size() > hook_seen;
  std::vector<std::int32_t> shots;
  // With five key-downs here and three seen by the hook, the last two are examined, and any -1
  // among them is dropped.
  if (*dead) {
    // The hook saw the first hook_seen of them and died after those.
    const auto missed = watch.downs.end() - static_cast<std::ptrdiff_t>(watch.downs.size() - hook_seen);
    std::copy_if(missed, watch.downs.end(), std::back_inserter(shots), [](std::int32_t id) { return id >= 0; });
  }
  // The list and the baseline must move together, or the next check would compare different spans.
  watch.downs.clear();
  watch.hookDownsAtCheck = hook_downs;
  return shots;
}

bool TrackModifierKey(unsigned* held, unsigned virtual_key, bool up) {
  unsigned bit = 0;
  switch (virtual_key) {
    case 0x10: case 0xA0: case 0xA1: bit = HOOK_MOD_SHIFT; break;    // VK_SHIFT, VK_LSHIFT, VK_RSHIFT
    case 0x11: case 0xA2: case 0xA3: bit = HOOK_MOD_CONTROL; break;  // VK_CONTROL, VK_LCONTROL, VK_RCONTROL
    case 0x12: case 0xA4: case 0xA5: bit = HOOK_MOD_ALT; break;      // VK_MENU, VK_LMENU, VK_RMENU
    case 0x5B: case 0x5C: bit = HOOK_MOD_WIN; break;                 // VK_LWIN, VK_RWIN
    default: return false;
  }
  *held = up ? *held & ~bit : *held | bit;
  return true;
}

namespace {

constexpr std::size_t kKeptDowns = 256;

// Adds an empty entry when there is none. The reference is good only until another combination is
// added, which may move the vector's elements.
RegisteredRepeats::Downs& DownsOf(RegisteredRepeats& repeats, unsigned virtual_key, unsigned modifiers) {
  for (RegisteredRepeats::Downs& downs : repeats.combinations)
    if (downs.virtualKey == virtual_key && downs.modifiers == modifiers) return downs;
  repeats.combinations.push_back(RegisteredRepeats::Downs{virtual_key, modifiers, {}});
  return repeats.combinations.back();
}

void KeepDown(RegisteredRepeats& repeats, unsigned virtual_key, unsigned modifiers, bool repeat) {
  std::deque<bool>& downs = DownsOf(repeats, virtual_key, modifiers).repeats;
  downs.push_back(repeat);
  if (downs.size() > kKeptDowns) downs.pop_front();
}

}  // namespace

void RegisteredRawKey(RegisteredRepeats& repeats, unsigned virtual_key, bool up, unsigned modifiers_held,
                      std::uint32_t time, std::uint32_t repeat_window_ms) {
  auto& down = repeats.down;
  const auto found = std::find_if(down.begin(), down.end(),
                                  [&](const RegisteredRepeats::Down& d) { return d.virtualKey == virtual_key; });
  if (up) {
    if (found != down.end()) down.erase(found);
    return;
  }
  if (found != down.end() && time - found->lastTime <= repeat_window_ms) {
    // A repeat is filed under the modifiers of its press, not those held now.
    KeepDown(repeats, virtual_key, found->modifiers, true);
    found->lastTime = time;
    return;
  }
  if (found != down.end()) down.erase(found);
  down.push_back(RegisteredRepeats::Down{virtual_key, modifiers_held, time});
  KeepDown(repeats, virtual_key, modifiers_held, false);
}

// Each call uses up one entry, so call it once per message: a press and two repeats answer false,
// true, true, then false once the queue is empty.
bool RegisteredHotkeyIsRepeat(RegisteredRepeats& repeats, unsigned virtual_key, unsigned modifiers) {
  std::deque<bool>& downs = DownsOf(repeats, virtual_key, modifiers).repeats;
  if (downs.empty()) return false;
  const bool repeat = downs.front();
  downs.pop_front();
  return repeat;
}

}  // namespace ekranix::integration
