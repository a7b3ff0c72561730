// Which mouse message of a tray icon makes which tray event type.
#include <gtest/gtest.h>

#include <cstdint>

#include "windowing/tray_icons.h"

using namespace ekranix::runtime;

namespace {

TEST(TrayEvents, ReleasesAndDoubleClicksOfTheTwoButtonsMakeEventsOthersNone) {
  const struct {
    std::uint32_t message;
    int type;
  } cases[] = {
      {0x202, TRAY_LEFT_CLICK},          // WM_LBUTTONUP
      {0x205, TRAY_RIGHT_CLICK},         // WM_RBUTTONUP
      {0x203, TRAY_LEFT_DOUBLE_CLICK},   // WM_LBUTTONDBLCLK
      {0x206, TRAY_RIGHT_DOUBLE_CLICK},  // WM_RBUTTONDBLCLK
      {0x200, -1},                       // WM_MOUSEMOVE
      {0x201, -1},                       // WM_LBUTTONDOWN
      {0x204, -1},                       // WM_RBUTTONDOWN
      {0x207, -1},                       // WM_MBUTTONDOWN
      {0x208, -1},                       // WM_MBUTTONUP
      {0x209, -1},                       // WM_MBUTTONDBLCLK
      {0x20B, -1},                       // WM_XBUTTONDOWN
      {0x400, -1},                       // NIN_SELECT of newer notification versions
      {0, -1},
      {0xFFFFFFFFu, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(TrayEventTypeOfMouseMessage(c.message), c.type);
  }
}

TEST(TrayEvents, TheFourTypesHaveTheirNumbers) {
  EXPECT_EQ(TRAY_LEFT_CLICK, 0);
  EXPECT_EQ(TRAY_RIGHT_CLICK, 1);
  EXPECT_EQ(TRAY_LEFT_DOUBLE_CLICK, 2);
  EXPECT_EQ(TRAY_RIGHT_DOUBLE_CLICK, 3);
}

}  // namespace
