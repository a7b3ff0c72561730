#include "integration/hook_keys.h"

#include <algorithm>

namespace ekranix::integration {

HookAction HookKeyEvent(HookKeyboard& keyboard, unsigned virtual_key, bool up, unsigned modifiers_held) {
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
    // Auto-repeat: the press it belongs to has had its answer.
    action.swallow = down->swallowed;
    return action;
  }
  const auto match = std::find_if(keyboard.keys.begin(), keyboard.keys.end(), [&](const HookedKey& key) {
    return key.virtualKey == virtual_key && key.modifiers == modifiers_held;
  });
  const bool ours = match != keyboard.keys.end();
  pressed.push_back({virtual_key, ours});
  if (ours) {
    action.swallow = true;
    action.post = match->id;
  }
  return action;
}

}  // namespace ekranix::integration
