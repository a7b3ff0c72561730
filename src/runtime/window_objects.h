#pragma once
// Numbered windows, gadgets and fonts, the application's message hook and the one event
// wait that turns the system's messages into events.
#include <cstdint>

namespace ekranix::runtime {

// Event kinds returned by WaitEvent. Any other value is the number of a system message
// that made no event (786, WM_HOTKEY, is the one that matters).
constexpr int EVENT_GADGET = 13100;
constexpr int EVENT_MENU = 13101;
constexpr int EVENT_SYSTRAY = 13102;
constexpr int EVENT_CLOSE_WINDOW = 16;
constexpr int EVENT_MOVE_WINDOW = 3;
constexpr int EVENT_SIZE_WINDOW = 5;
constexpr int EVENT_REPAINT = 15;
constexpr int EVENT_ACTIVATE_WINDOW = 13104;

// A hook returning HOOK_PASS_ON lets the window layer go on with its own handling.
constexpr std::uint32_t HOOK_PASS_ON = 0xE0E0E0E1u;

}  // namespace ekranix::runtime
