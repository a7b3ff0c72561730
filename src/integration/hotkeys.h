#pragma once
// System-wide hotkeys tied to named callbacks, and the event wait that runs those callbacks
// itself. A table of HOTKEY_SLOTS slots, made by HotkeyInit; slot n is registered with the
// system under hotkey id n. Slots are never freed: the table lives until the process ends,
// and the system drops the registrations then. Main thread only.
#include <windows.h>

#include <cstdint>
#include <string>

namespace ekranix::integration {

using HotkeyCallback = void (*)();

constexpr int HOTKEY_SLOTS = 1001;  // slots 0 to 1000

// HotkeyRegister's results besides 1 (registered) and 0 (the system refused).
constexpr std::uint32_t HOTKEY_TABLE_FULL = 0xDEAD;
constexpr std::uint32_t HOTKEY_BAD_ARGUMENTS = 0xDEADBEEF;

struct HotkeyEntry {
  std::int32_t id = 0;          // the slot's number, also the id given to the system
  std::int32_t virtualKey = 0;  // for example 44, VK_SNAPSHOT
  HotkeyCallback callback = nullptr;
  std::string name;             // empty: the slot is free
  HWND window = nullptr;        // receives the system's hotkey messages
};

// Makes the table with every slot free; returns 0. Calling it again empties the table
// (the system keeps registrations made before).
int HotkeyInit();

// Registers virtualKey with the modifiers whose flags are exactly 1 (Shift, Alt, Ctrl) for
// window, in the first free slot, tied to callback and name. 1 when the system took it, 0
// when it refused (the slot stays filled all the same), HOTKEY_TABLE_FULL when no slot is
// free, HOTKEY_BAD_ARGUMENTS (and nothing changed) for a virtual key 0, no callback, an
// empty name, no window, or a call before HotkeyInit.
std::uint32_t HotkeyRegister(HWND window, std::int32_t virtualKey, HotkeyCallback callback, const std::string& name,
                             std::int32_t shift, std::int32_t alt, std::int32_t ctrl);

// The modifier bits of RegisterHotKey for the three flags: each counts only when exactly 1.
UINT HotkeyModifiers(std::int32_t shift, std::int32_t alt, std::int32_t ctrl);

// The filled slot with this id, nullptr for a free slot, an id outside 0 to 1000 or
// before HotkeyInit.
const HotkeyEntry* HotkeySlot(std::int32_t id);

// Waits like runtime::WaitEvent, but runs the callback of each hotkey message of a filled
// slot itself, to its end, and waits again; returns the first other event's kind. Before
// HotkeyInit it is exactly WaitEvent.
int HotkeyWaitEvent();

}  // namespace ekranix::integration
