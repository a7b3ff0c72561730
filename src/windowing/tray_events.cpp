/*
 * Turns mouse messages into tray event types; the messages are plain numbers, so no Windows header
 * is needed.
 */
#include "windowing/tray_icons.h"

namespace ekranix::runtime {

int TrayEventTypeOfMouseMessage(std::uint32_t mouse_message) {
  switch (mouse_message) {
    case 0x202:  // WM_LBUTTONUP
      return TRAY_LEFT_CLICK;
    case 0x205:  // WM_RBUTTONUP
      return TRAY_RIGHT_CLICK;
    case 0x203:  // WM_LBUTTONDBLCLK
      return TRAY_LEFT_DOUBLE_CLICK;
    case 0x206:  // WM_RBUTTONDBLCLK
      return TRAY_RIGHT_DOUBLE_CLICK;
    default:
      // Zero is taken by TRAY_LEFT_CLICK, so HandleTrayMessage tests for type >= 0.
      return -1;
  }
}

}  // namespace ekranix::runtime
