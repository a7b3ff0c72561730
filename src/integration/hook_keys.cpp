#include "integration/hook_keys.h"

#include <algorithm>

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
    if (time - down->lastTime <= repeat_window_ms) {
      // Auto-repeat: the press it belongs to has had its answer.
      down->lastTime = time;
      action.swallow = down->swallowed;
      return action;
    }
    // Too late for a repeat: a new press, whose key's last key-up never came here.
    pressed.erase(down);
  }
  const auto match = std::find_if(keyboard.keys.begin(), keyboard.keys.end(), [&](const HookedKey& key) {
    return key.virtualKey == virtual_key && key.modifiers == modifiers_held;
  });
  const bool ours = match != keyboard.keys.end();
  pressed.push_back({virtual_key, ours, time});
  if (ours) {
    action.swallow = true;
    action.post = match->id;
  }
  return action;
}

std::uint32_t HookRepeatWindowMs(unsigned keyboard_delay, unsigned keyboard_speed) {
  constexpr std::uint32_t kMarginMs = 150;
  const std::uint32_t delay = 250 * (std::min(keyboard_delay, 3u) + 1);
  // Speed 0 is about 2.5 repeats a second, 31 about 30: about 400 ms to 33 ms between two.
  const std::uint32_t between = 400 - (400 - 33) * std::min(keyboard_speed, 31u) / 31;
  return std::max(delay, between) + kMarginMs;
}

bool HookWatchRawKey(HookWatch& watch, unsigned virtual_key, bool up, unsigned modifiers_held, std::uint32_t time,
                     std::uint32_t repeat_window_ms) {
  const auto hooked = [&](const HookedKey& key) { return key.virtualKey == virtual_key; };
  if (std::none_of(watch.raw.keys.begin(), watch.raw.keys.end(), hooked)) return false;
  const HookAction action = HookKeyEvent(watch.raw, virtual_key, up, modifiers_held, time, repeat_window_ms);
  if (up) return false;
  ++watch.rawDowns;
  if (action.post >= 0) watch.presses.push_back(action.post);
  return true;
}

std::vector<std::int32_t> HookWatchCheck(HookWatch& watch, std::uint32_t hook_downs, bool* dead) {
  const std::uint32_t hook_seen = hook_downs - watch.hookDownsAtCheck;
  *dead = watch.rawDowns > hook_seen;
  std::vector<std::int32_t> shots;
  if (*dead) shots.swap(watch.presses);
  watch.presses.clear();
  watch.rawDowns = 0;
  watch.hookDownsAtCheck = hook_downs;
  return shots;
}

}  // namespace ekranix::integration
