#pragma once
// For tests only: the hotkey table's slots as HotkeyRegister filled them.
#include <windows.h>

#include <cstdint>
#include <string>

#include "integration/hotkeys_win.h"

namespace ekranix::integration {

struct HotkeyEntry {
  std::int32_t id = 0;          // the slot's number, also the id given to the system
  std::int32_t virtualKey = 0;  // for example 44, VK_SNAPSHOT
  HotkeyCallback callback = nullptr;
  std::string name;             // empty: the slot is free
  HWND window = nullptr;        // receives the system's hotkey messages
  UINT modifiers = 0;           // MOD_SHIFT, MOD_ALT, MOD_CONTROL (without MOD_NOREPEAT)
  HotkeyTaken taken = HotkeyTaken::None;
};

// The filled slot with this id, nullptr for a free slot, an id outside 0 to 1000 or
// before HotkeyInit.
const HotkeyEntry* HotkeySlot(std::int32_t id);

}  // namespace ekranix::integration
