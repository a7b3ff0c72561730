#include "integration/hotkeys.h"
#include "integration/hotkeys_testing.h"

#include <deque>
#include <vector>

#include "integration/keyboard_hook.h"
#include "runtime/window_objects.h"

namespace ekranix::integration {

namespace {

// The id of the thread registration that asks whether a combination is free: outside the
// slots, so that a press caught in that moment names no slot.
constexpr int kProbeId = 0xBFFF;

struct HotkeyTable {
  bool initialised = false;
  std::vector<HotkeyEntry> slots;
  bool running = false;             // a callback runs now
  std::deque<std::int32_t> waiting;  // slots pressed while it runs, oldest first
};
HotkeyTable state;

bool IsFilledSlot(std::int64_t id) {
  return state.initialised && id >= 0 && id < HOTKEY_SLOTS && !state.slots[static_cast<std::size_t>(id)].name.empty();
}

// Runs the slot's callback, or, while another one runs, lets it wait for that one's end.
void RunSlot(std::int32_t id) {
  if (state.running) {
    state.waiting.push_back(id);
    return;
  }
  state.running = true;
  for (;;) {
    // Taken first: the callback may change the table.
    if (IsFilledSlot(id)) {
      const HotkeyCallback callback = state.slots[static_cast<std::size_t>(id)].callback;
      callback();
    }
    if (state.waiting.empty()) break;
    id = state.waiting.front();
    state.waiting.pop_front();
  }
  state.running = false;
}

// A hotkey message that a loop other than the wait dispatched (the tray menu's, for one).
void RunHotkeyFromOtherLoop(std::uintptr_t id) {
  if (id < static_cast<std::uintptr_t>(HOTKEY_SLOTS) && IsFilledSlot(static_cast<std::int64_t>(id)))
    RunSlot(static_cast<std::int32_t>(id));
}

// True when nobody else holds the combination (see HotkeyRegister).
bool CombinationIsFree(UINT modifiers, UINT virtual_key) {
  if (!RegisterHotKey(nullptr, kProbeId, modifiers, virtual_key)) return false;
  UnregisterHotKey(nullptr, kProbeId);
  return true;
}

}  // namespace

int HotkeyInit() {
  HotkeyReleaseHook();
  state.slots.assign(HOTKEY_SLOTS, HotkeyEntry());
  state.waiting.clear();
  state.initialised = true;
  runtime::SetHotkeyMessageHandler(RunHotkeyFromOtherLoop);
  return 0;
}

UINT HotkeyModifiers(std::int32_t shift, std::int32_t alt, std::int32_t ctrl) {
  UINT modifiers = 0;
  if (shift == 1) modifiers |= MOD_SHIFT;
  if (alt == 1) modifiers |= MOD_ALT;
  if (ctrl == 1) modifiers |= MOD_CONTROL;
  return modifiers;
}

std::uint32_t HotkeyRegister(HWND window, std::int32_t virtual_key, HotkeyCallback callback, const std::string& name,
                             std::int32_t shift, std::int32_t alt, std::int32_t ctrl) {
  if (virtual_key == 0 || !callback || name.empty() || !window || !state.initialised) return HOTKEY_BAD_ARGUMENTS;
  int id = 0;
  while (id < HOTKEY_SLOTS && !state.slots[static_cast<std::size_t>(id)].name.empty()) ++id;
  if (id == HOTKEY_SLOTS) return HOTKEY_TABLE_FULL;
  HotkeyEntry& slot = state.slots[static_cast<std::size_t>(id)];
  slot.name = name;
  slot.virtualKey = virtual_key;
  slot.callback = callback;
  slot.id = id;
  slot.window = window;
  slot.modifiers = HotkeyModifiers(shift, alt, ctrl);
  const UINT key = static_cast<UINT>(virtual_key);
  const bool accepted =
      CombinationIsFree(slot.modifiers, key) && RegisterHotKey(window, id, slot.modifiers | MOD_NOREPEAT, key);
  slot.taken = accepted ? HotkeyTaken::Registered : HotkeyTaken::None;
  return accepted ? 1u : 0u;
}

int HotkeyHookRefused() {
  if (!state.initialised) return 0;
  std::vector<HookedKey> keys;
  for (const HotkeyEntry& slot : state.slots) {
    if (slot.name.empty() || slot.taken == HotkeyTaken::Registered) continue;
    keys.push_back(HookedKey{slot.id, slot.modifiers, static_cast<unsigned>(slot.virtualKey),
                             reinterpret_cast<std::uintptr_t>(slot.window)});
  }
  if (keys.empty() || !StartKeyboardHook(keys)) return 0;
  for (const HookedKey& key : keys) state.slots[static_cast<std::size_t>(key.id)].taken = HotkeyTaken::Hooked;
  return static_cast<int>(keys.size());
}

void HotkeyReleaseHook() {
  StopKeyboardHook();
  for (HotkeyEntry& slot : state.slots)
    if (slot.taken == HotkeyTaken::Hooked) slot.taken = HotkeyTaken::None;
}

HotkeyTaken HotkeyTakenBy(std::int32_t id) {
  return IsFilledSlot(id) ? state.slots[static_cast<std::size_t>(id)].taken : HotkeyTaken::None;
}

const HotkeyEntry* HotkeySlot(std::int32_t id) {
  return IsFilledSlot(id) ? &state.slots[static_cast<std::size_t>(id)] : nullptr;
}

int HotkeyWaitEvent() {
  for (;;) {
    const int kind = runtime::WaitEvent();
    if (kind != WM_HOTKEY || !state.initialised) return kind;
    const std::uintptr_t id = runtime::EventMessageWParam();
    if (id >= static_cast<std::uintptr_t>(HOTKEY_SLOTS) || !IsFilledSlot(static_cast<std::int64_t>(id))) return kind;
    RunSlot(static_cast<std::int32_t>(id));
  }
}

}  // namespace ekranix::integration
