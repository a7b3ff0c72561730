// Tray icons against Wine's real notification area: which mouse messages become which
// events, real X clicks on the icon, and the icon coming back after a shell restart.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <utility>
#include <vector>

#include "embedded_icons.h"
#include "imaging/image_objects.h"
#include "runtime/tray_icons.h"
#include "runtime/window_objects.h"
#include "test_support.h"

using namespace ekranix::runtime;
using namespace ekranix::testing;

namespace {

struct Event {
  int kind, object, type;
};

class TrayIconsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitWindowLayer();
    InitTrayIcons();
    ekranix::imaging::InitImageObjects();
  }
  void SetUp() override {
    window_ = reinterpret_cast<HWND>(OpenWindowObject(0, 0, 0, 200, 100, "tray test", WINDOW_INVISIBLE));
    ASSERT_NE(window_, nullptr);
    icon_ = ekranix::imaging::CatchIconImage(1, ekranix::resources::kCameraIcon.data,
                                             ekranix::resources::kCameraIcon.size);
    ASSERT_NE(icon_, 0);
  }
  void TearDown() override {
    RemoveAllTrayIcons();
    CloseWindowObject(0);
  }

  // The events that the wait returns until nothing more arrives for a while.
  std::vector<Event> EventsUntilQuiet(DWORD quiet_ms = 700) {
    std::vector<Event> events;
    for (;;) {
      if (MsgWaitForMultipleObjects(0, nullptr, FALSE, quiet_ms, QS_ALLINPUT) == WAIT_TIMEOUT) return events;
      const int kind = WaitEvent();
      if (kind == EVENT_SYSTRAY) events.push_back({kind, EventGadgetNumber(), EventTypeCode()});
    }
  }

  // Still in the notification area? Changing an icon that is not there fails.
  bool IconIsShown(int number) {
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_V1_SIZE;
    data.hWnd = window_;
    data.uID = static_cast<UINT>(number);
    data.uFlags = NIF_ICON;
    data.hIcon = reinterpret_cast<HICON>(icon_);
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
  }

  // Screen position of the first icon in Wine's tray window.
  POINT FirstIconCentre() {
    RECT tray{};
    EXPECT_TRUE(PumpMessagesUntil([&] { return FindXWindow("Wine System Tray", &tray); }, 10000));
    return POINT{tray.left + (tray.bottom - tray.top) / 2, (tray.top + tray.bottom) / 2};
  }

  HWND window_ = nullptr;
  std::intptr_t icon_ = 0;
};

TEST_F(TrayIconsTest, MouseMessagesBecomeTheirEventTypes) {
  ASSERT_NE(AddTrayIconWhenShellIsReady(1, reinterpret_cast<std::intptr_t>(window_), icon_, 30000), 0);
  const std::pair<UINT, int> cases[] = {
      {WM_LBUTTONUP, TRAY_LEFT_CLICK},          {WM_RBUTTONUP, TRAY_RIGHT_CLICK},
      {WM_LBUTTONDBLCLK, TRAY_LEFT_DOUBLE_CLICK}, {WM_RBUTTONDBLCLK, TRAY_RIGHT_DOUBLE_CLICK},
      {WM_MOUSEMOVE, -1}, {WM_LBUTTONDOWN, -1}, {WM_RBUTTONDOWN, -1}, {WM_MBUTTONUP, -1},
  };
  for (const auto& [mouse, type] : cases) {
    SCOPED_TRACE(mouse);
    // As the notification area does: the callback message, sent to the owner.
    SendMessageW(window_, TRAY_CALLBACK_MESSAGE, 1, mouse);
    const int kind = WaitEvent();
    if (type < 0) {
      EXPECT_EQ(kind, static_cast<int>(TRAY_EVENT_MESSAGE));  // a message that made no event
    } else {
      EXPECT_EQ(kind, EVENT_SYSTRAY);
      EXPECT_EQ(EventGadgetNumber(), 1);
      EXPECT_EQ(EventTypeCode(), type);
    }
  }
}

TEST_F(TrayIconsTest, RealClicksOnTheIcon) {
  ASSERT_NE(AddTrayIconWhenShellIsReady(1, reinterpret_cast<std::intptr_t>(window_), icon_, 30000), 0);
  const POINT centre = FirstIconCentre();
  const std::string at = std::to_string(centre.x) + " " + std::to_string(centre.y);
  struct ClickCase {
    const char* what;
    std::string xdotool;
    std::vector<int> types;
  } cases[] = {
      {"moving over the icon", "mousemove " + std::to_string(centre.x - 3) + " " + at.substr(at.find(' ') + 1) +
                                   " mousemove " + at, {}},
      {"pressing the right button", "mousemove " + at + " mousedown 3", {}},
      {"releasing it", "mouseup 3", {TRAY_RIGHT_CLICK}},
      {"a left click", "mousemove " + at + " click 1", {TRAY_LEFT_CLICK}},
      {"a left double click", "mousemove " + at + " click --repeat 2 --delay 80 1",
       {TRAY_LEFT_CLICK, TRAY_LEFT_DOUBLE_CLICK, TRAY_LEFT_CLICK}},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.what);
    EventsUntilQuiet(300);
    ASSERT_EQ(RunUnixShell("xdotool " + c.xdotool), 0);
    std::vector<int> types;
    for (const Event& e : EventsUntilQuiet()) {
      EXPECT_EQ(e.object, 1);
      types.push_back(e.type);
    }
    EXPECT_EQ(types, c.types);
  }
}

TEST_F(TrayIconsTest, RefusedWithoutIconOrWindow) {
  EXPECT_EQ(AddTrayIcon(1, reinterpret_cast<std::intptr_t>(window_), 0), 0);
  EXPECT_EQ(AddTrayIcon(1, 0, icon_), 0);
  EXPECT_FALSE(IconIsShown(1));
}

TEST_F(TrayIconsTest, NumbersFollowTheNumberedObjectRules) {
  const std::intptr_t window = reinterpret_cast<std::intptr_t>(window_);
  ASSERT_NE(AddTrayIconWhenShellIsReady(3, window, icon_, 30000), 0);
  const int fresh = AddTrayIcon(-1, window, icon_);
  ASSERT_GT(fresh, 0);
  EXPECT_NE(fresh, 3);
  EXPECT_TRUE(IconIsShown(3));
  EXPECT_TRUE(IconIsShown(fresh));
  EXPECT_NE(AddTrayIcon(3, window, icon_), 0);  // the old icon 3 goes first
  EXPECT_TRUE(IconIsShown(3));
  RemoveTrayIcon(3);
  EXPECT_FALSE(IconIsShown(3));
  RemoveTrayIcon(3);  // a number without icon: nothing happens
  RemoveAllTrayIcons();
  EXPECT_FALSE(IconIsShown(fresh));
}

TEST_F(TrayIconsTest, ShellRestartBroadcastAddsTheIconAgain) {
  ASSERT_NE(AddTrayIconWhenShellIsReady(1, reinterpret_cast<std::intptr_t>(window_), icon_, 30000), 0);
  // What a shell restart does to the notification area: the icon is gone.
  NOTIFYICONDATAW data{};
  data.cbSize = NOTIFYICONDATAW_V1_SIZE;
  data.hWnd = window_;
  data.uID = 1;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
  ASSERT_FALSE(IconIsShown(1));
  SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG, 5000,
                      nullptr);
  EXPECT_TRUE(IconIsShown(1));
}

}  // namespace
