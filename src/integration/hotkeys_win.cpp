#include "integration/hotkeys.h"

#include <vector>

#include "runtime/window_objects.h"

namespace ekranix::integration {

namespace {

struct HotkeyTable {
  bool initialised = false;
  std::vector<HotkeyEntry> slots;
};
HotkeyTable table;

bool IsFilledSlot(std::int64_t id) {
  return table.initialised && id >= 0 && id < HOTKEY_SLOTS && !table.slots[static_cast<std::size_t>(id)].name.empty();
}

}  // namespace

int HotkeyInit() {
  table.slots.assign(HOTKEY_SLOTS, HotkeyEntry());
  table.initialised = true;
  return 0;
}

UINT HotkeyModifiers(std::int32_t shift, std::int32_t alt, std::int32_t ctrl) {
  UINT modifiers = 0;
  if (shift == 1) modifiers |= MOD_SHIFT;
  if (alt == 1) modifiers |= MOD_ALT;
  if (ctrl == 1) modifiers |= MOD_CONTROL;
  return modifiers;
}

std::uint32_t HotkeyRegister(HWND window, std::int32_t virtualKey, HotkeyCallback callback, const std::string& name,
                             std::int32_t shift, std::int32_t alt, std::int32_t ctrl) {
  if (virtualKey == 0 || !callback || name.empty() || !window || !table.initialised) return HOTKEY_BAD_ARGUMENTS;
  int id = 0;
  while (id < HOTKEY_SLOTS && !table.slots[static_cast<std::size_t>(id)].name.empty()) ++id;
  if (id == HOTKEY_SLOTS) return HOTKEY_TABLE_FULL;
  HotkeyEntry& slot = table.slots[static_cast<std::size_t>(id)];
  slot.name = name;
  slot.virtualKey = virtualKey;
  slot.callback = callback;
  slot.id = id;
  slot.window = window;
  const BOOL accepted =
      RegisterHotKey(window, id, HotkeyModifiers(shift, alt, ctrl), static_cast<UINT>(virtualKey));
  return accepted ? 1u : 0u;
}

const HotkeyEntry* HotkeySlot(std::int32_t id) {
  return IsFilledSlot(id) ? &table.slots[static_cast<std::size_t>(id)] : nullptr;
}

int HotkeyWaitEvent() {
  for (;;) {
    const int kind = runtime::WaitEvent();
    if (kind != WM_HOTKEY || !table.initialised) return kind;
    const std::uintptr_t id = runtime::EventMessageWParam();
    if (id >= static_cast<std::uintptr_t>(HOTKEY_SLOTS) || !IsFilledSlot(static_cast<std::int64_t>(id))) return kind;
    // Taken first: the callback may change the table.
    const HotkeyCallback callback = table.slots[id].callback;
    callback();
  }
}

}  // namespace ekranix::integration
