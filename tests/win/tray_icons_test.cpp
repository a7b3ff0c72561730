// Tray icons against Wine's real notification area: which mouse messages become which
// events, real X clicks on the icon, the numbering rules, and the icons coming back when the
// shell announces a new notification area.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <utility>
#include <vector>

#include "notification_area.h"
#include "windowing/tray_icons.h"
#include "windowing/window_objects.h"
#include "test_support.h"
#include "window_events.h"

using namespace ekranix::runtime;
using namespace ekranix::testing;

namespace {

// The screen rectangle of the notification area's icons: the client area of Wine's own tray
// window (there is no X tray on the test display), shown once it holds an icon.
bool TrayIconArea(RECT* area) {
  const HWND tray = FindWindowW(nullptr, L"Wine System Tray");
  if (!tray || !IsWindowVisible(tray) || !GetClientRect(tray, area) || area->right <= 0) return false;
  MapWindowPoints(tray, nullptr, reinterpret_cast<POINT*>(area), 2);
  return true;
}

// The text of the shell's shown balloon or icon tooltip, "" when none is up.
std::wstring ShownTipText(bool balloon) {
  std::wstring text;
  FindShownShellTip(balloon, &text);
  return text;
}

class TrayIconsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const TrayIconOwner owner = OpenTrayIconOwner("tray test");
    window_ = owner.window;
    icon_ = owner.icon;
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(icon_, 0);
  }
  void TearDown() override { CloseTrayIconOwner(); }

  std::intptr_t Window() const { return reinterpret_cast<std::intptr_t>(window_); }

  // Still in the notification area?
  bool IconIsShown(int number, HWND owner = nullptr) const {
    return TrayIconIsShown(owner ? owner : window_, number, reinterpret_cast<HICON>(icon_));
  }

  // Takes an icon out of the notification area behind the module's back, as a shell
  // restart does.
  void DropFromShell(int number, HWND owner) {
    ASSERT_TRUE(DropTrayIconFromShell(owner, number));
    ASSERT_FALSE(IconIsShown(number, owner));
  }

  HWND window_ = nullptr;
  std::intptr_t icon_ = 0;
};

TEST_F(TrayIconsTest, MouseMessagesBecomeTheirEventTypes) {
  ASSERT_NE(AddTrayIconWhenShellIsReady(1, Window(), icon_, 30000), 0);
  const std::pair<UINT, int> cases[] = {
      {WM_LBUTTONUP, TRAY_LEFT_CLICK},
      {WM_RBUTTONUP, TRAY_RIGHT_CLICK},
      {WM_LBUTTONDBLCLK, TRAY_LEFT_DOUBLE_CLICK},
      {WM_RBUTTONDBLCLK, TRAY_RIGHT_DOUBLE_CLICK},
      {WM_MOUSEMOVE, -1},
      {WM_LBUTTONDOWN, -1},
      {WM_RBUTTONDOWN, -1},
      {WM_MBUTTONDOWN, -1},
      {WM_MBUTTONUP, -1},
      {WM_MBUTTONDBLCLK, -1},
  };
  for (const auto& [mouse, type] : cases) {
    SCOPED_TRACE(mouse);
    // As the notification area does: the callback message with the icon number and the
    // mouse message, sent to the owner, which answers 0 and makes no event of it yet.
    EXPECT_EQ(SendMessageW(window_, TRAY_CALLBACK_MESSAGE, 1, mouse), 0);
    bool complete = false;
    const std::vector<SeenEvent> events = EventsUntilMarker(window_, &complete);
    ASSERT_TRUE(complete);
    // The re-posted message is taken from the queue: an event of the type, or none.
    EXPECT_EQ(CountEvents(events, EVENT_SYSTRAY), type < 0 ? 0 : 1);
    EXPECT_EQ(CountEvents(events, static_cast<int>(TRAY_EVENT_MESSAGE)), type < 0 ? 1 : 0);
    for (const SeenEvent& event : events) {
      if (event.kind != EVENT_SYSTRAY) continue;
      EXPECT_EQ(event.object, 1);
      EXPECT_EQ(event.type, type);
      EXPECT_EQ(event.window, 0);
    }
  }
}

// Clicks made by the X server on the icon in Wine's tray window. Each case ends with the
// pointer moving onto a second icon, whose move message marks the end of what the case made.
TEST_F(TrayIconsTest, RealClicksOnTheIcon) {
  ASSERT_NE(AddTrayIconWhenShellIsReady(1, Window(), icon_, 30000), 0);
  ASSERT_NE(AddTrayIcon(2, Window(), icon_), 0);
  RECT tray{};
  ASSERT_TRUE(PumpMessagesUntil([&] { return TrayIconArea(&tray); }, 10000));
  // The icons sit side by side in square cells as high as the window, in the order added.
  const int cell = tray.bottom - tray.top, y = (tray.top + tray.bottom) / 2;
  const std::string icon = std::to_string(tray.left + cell / 2) + " " + std::to_string(y);
  const std::string marker = std::to_string(tray.left + cell + cell / 2) + " " + std::to_string(y);
  // One after another, so that a case's first press is never the second click of a
  // double click with the case before: each case starts with a button other than the
  // one the case before ended with.
  struct ClickCase {
    const char* what;
    std::string xdotool;
    std::vector<int> types;
  } cases[] = {
      {"moving over the icon", "mousemove " + std::to_string(tray.left + 3) + " " + std::to_string(y) +
                                   " mousemove " + icon, {}},
      {"pressing the right button", "mousemove " + icon + " mousedown 3", {}},
      {"releasing it", "mousemove " + icon + " mouseup 3", {TRAY_RIGHT_CLICK}},
      {"a left double click", "mousemove " + icon + " click --repeat 2 --delay 80 1",
       {TRAY_LEFT_CLICK, TRAY_LEFT_DOUBLE_CLICK, TRAY_LEFT_CLICK}},
      {"a right double click", "mousemove " + icon + " click --repeat 2 --delay 80 3",
       {TRAY_RIGHT_CLICK, TRAY_RIGHT_DOUBLE_CLICK, TRAY_RIGHT_CLICK}},
      {"a left click", "mousemove " + icon + " click 1", {TRAY_LEFT_CLICK}},
  };
  const auto is_marker = [](const SeenEvent& e) {
    return e.kind == static_cast<int>(TRAY_EVENT_MESSAGE) && e.wparam == 2;
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.what);
    EventsUntilMarker(window_);  // whatever was left over
    ASSERT_EQ(RunUnixShell("xdotool " + c.xdotool + " mousemove " + marker), 0);
    std::vector<SeenEvent> events;
    ASSERT_TRUE(CollectEventsUntil(is_marker, &events, 5000));
    std::vector<int> types;
    for (const SeenEvent& e : events) {
      if (e.kind != EVENT_SYSTRAY) continue;
      EXPECT_EQ(e.object, 1);
      types.push_back(e.type);
    }
    EXPECT_EQ(types, c.types);
  }
}

TEST_F(TrayIconsTest, RefusedWithoutIconOrWindow) {
  EXPECT_EQ(AddTrayIcon(1, Window(), 0), 0);
  EXPECT_EQ(AddTrayIcon(1, 0, icon_), 0);
  EXPECT_EQ(AddTrayIcon(-1, Window(), 0), 0);
  // Nothing to wait for: the retrying form gives up at once.
  EXPECT_EQ(AddTrayIconWhenShellIsReady(1, Window(), 0, 60000), 0);
  EXPECT_EQ(AddTrayIconWhenShellIsReady(1, 0, icon_, 60000), 0);
  EXPECT_FALSE(IconIsShown(1));
  RemoveTrayIcon(1);  // no object was left behind: nothing to remove
  EXPECT_FALSE(IconIsShown(1));
}

TEST_F(TrayIconsTest, NumbersFollowTheNumberedObjectRules) {
  ASSERT_NE(AddTrayIconWhenShellIsReady(3, Window(), icon_, 30000), 0);
  const int fresh = AddTrayIcon(-1, Window(), icon_);
  ASSERT_GT(fresh, 0);
  EXPECT_NE(fresh, 3);
  EXPECT_TRUE(IconIsShown(3));
  EXPECT_TRUE(IconIsShown(fresh));  // the shell knows it by its new number
  EXPECT_NE(AddTrayIcon(0, Window(), icon_), 0);  // number 0 is a number like the others
  EXPECT_TRUE(IconIsShown(0));
  EXPECT_NE(AddTrayIcon(3, Window(), icon_), 0);  // the old icon 3 goes first, so the add works
  EXPECT_TRUE(IconIsShown(3));
  RemoveTrayIcon(3);
  EXPECT_FALSE(IconIsShown(3));
  RemoveTrayIcon(3);  // a number without icon: nothing happens
  RemoveAllTrayIcons();
  EXPECT_FALSE(IconIsShown(fresh));
  EXPECT_FALSE(IconIsShown(0));
}

TEST_F(TrayIconsTest, ShellRestartMessageAddsTheIconsOfThatWindowAgain) {
  const HWND second = reinterpret_cast<HWND>(OpenWindowObject(1, 0, 0, 200, 100, "tray test 2", WINDOW_INVISIBLE));
  ASSERT_NE(second, nullptr);
  ASSERT_NE(AddTrayIconWhenShellIsReady(1, Window(), icon_, 30000), 0);
  ASSERT_NE(AddTrayIcon(2, reinterpret_cast<std::intptr_t>(second), icon_), 0);
  DropFromShell(1, window_);
  DropFromShell(2, second);
  const UINT taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");

  // Each window that hears the message adds its own icons.
  SendMessageW(window_, taskbar_created, 0, 0);
  EXPECT_TRUE(IconIsShown(1));
  EXPECT_FALSE(IconIsShown(2, second));

  // The shell's broadcast reaches every top-level window.
  DropFromShell(1, window_);
  SendMessageTimeoutW(HWND_BROADCAST, taskbar_created, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
  EXPECT_TRUE(IconIsShown(1));
  EXPECT_TRUE(IconIsShown(2, second));
}

// A busy shell may time an add out and make the icon all the same: the add that follows
// finds it there and counts it as added.
TEST_F(TrayIconsTest, AnIconAlreadyInTheShellCountsAsAdded) {
  NOTIFYICONDATAW data{};
  data.cbSize = NOTIFYICONDATAW_V1_SIZE;
  data.hWnd = window_;
  data.uID = 1;
  data.uFlags = NIF_ICON;
  data.hIcon = reinterpret_cast<HICON>(icon_);
  ASSERT_TRUE(PumpMessagesUntil([&] { return Shell_NotifyIconW(NIM_ADD, &data) != FALSE; }, 30000));
  ASSERT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));  // the shell refuses a second add
  EXPECT_EQ(AddTrayIconWhenShellIsReady(1, Window(), icon_, 30000), 1);
  EXPECT_TRUE(IconIsShown(1));
  RemoveTrayIcon(1);  // one icon: after its removal there is none
  EXPECT_FALSE(IconIsShown(1));
}

TEST_F(TrayIconsTest, TheTooltipShowsOverTheIcon) {
  ASSERT_NE(AddTrayIconWhenShellIsReady(1, Window(), icon_, 30000, "Ekranix v1.0"), 0);
  RECT tray{};
  ASSERT_TRUE(PumpMessagesUntil([&] { return TrayIconArea(&tray); }, 10000));
  const int cell = tray.bottom - tray.top, y = (tray.top + tray.bottom) / 2;
  // The pointer comes to rest on the icon; the shell shows the tooltip after a pause.
  ASSERT_EQ(RunUnixShell("xdotool mousemove " + std::to_string(tray.left + 2) + " " + std::to_string(y) +
                         " mousemove " + std::to_string(tray.left + cell / 2) + " " + std::to_string(y)),
            0);
  EXPECT_TRUE(PumpMessagesUntil([] { return ShownTipText(false) == L"Ekranix v1.0"; }, 20000));
  RunUnixShell("xdotool mousemove 5 5");
}

TEST_F(TrayIconsTest, BalloonShowsItsTextBesideTheIcon) {
  EXPECT_EQ(ShowTrayBalloon(1, "Снимок", "Текст", TRAY_BALLOON_ERROR), 0);  // no icon yet
  EXPECT_FALSE(TrayBalloonIsUp(1));
  ASSERT_NE(AddTrayIconWhenShellIsReady(1, Window(), icon_, 30000), 0);
  EXPECT_FALSE(TrayBalloonIsUp(1));
  ASSERT_NE(ShowTrayBalloon(1, "Снимок не сохранён", "Папка «C:\\Нет» не найдена", TRAY_BALLOON_ERROR), 0);
  EXPECT_TRUE(TrayBalloonIsUp(1));
  // Two no-break spaces end the text: Wine's shell would cut its last pixels.
  EXPECT_TRUE(PumpMessagesUntil([] { return ShownTipText(true) == L"Папка «C:\\Нет» не найдена\u00A0\u00A0"; }, 20000));
  // A later balloon replaces it.
  ASSERT_NE(ShowTrayBalloon(1, "Снимок не сохранён", "Диск заполнен", TRAY_BALLOON_WARNING), 0);
  EXPECT_TRUE(PumpMessagesUntil([] { return ShownTipText(true) == L"Диск заполнен\u00A0\u00A0"; }, 20000));
}

// The shell tells the icon's window when its balloon closes, through the callback message.
TEST_F(TrayIconsTest, BalloonIsDownWhenTheShellReportsItClosed) {
  ASSERT_NE(AddTrayIconWhenShellIsReady(1, Window(), icon_, 30000), 0);
  const std::pair<UINT, bool> cases[] = {
      {NIN_BALLOONSHOW, true},   {WM_MOUSEMOVE, true},          {NIN_BALLOONHIDE, false},
      {NIN_BALLOONTIMEOUT, false}, {NIN_BALLOONUSERCLICK, false},
  };
  for (const auto& [report, still_up] : cases) {
    SCOPED_TRACE(report);
    ASSERT_NE(ShowTrayBalloon(1, "Снимок", "Текст", TRAY_BALLOON_INFO), 0);
    SendMessageW(window_, TRAY_CALLBACK_MESSAGE, 1, report);
    EXPECT_EQ(TrayBalloonIsUp(1), still_up);
    EventsUntilMarker(window_);  // the re-posted message, taken away
  }
}

// After a shell restart the icon is added again as at the start: a shell that refuses at
// first is asked again until it takes the icon.
TEST_F(TrayIconsTest, ShellRestartAddsTheIconAgainUntilTheShellTakesIt) {
  ASSERT_NE(AddTrayIconWhenShellIsReady(1, Window(), icon_, 30000), 0);
  DropFromShell(1, window_);
  {
    const StandInTray tray(5, false);  // as a shell that has just restarted may
    ASSERT_TRUE(tray.InFront());
    SendMessageW(window_, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_EQ(tray.refused(), 5);
  }
  EXPECT_TRUE(IconIsShown(1));
}

TEST_F(TrayIconsTest, RemoveAllLeavesNoIconBehind) {
  const HWND second = reinterpret_cast<HWND>(OpenWindowObject(1, 0, 0, 200, 100, "tray test 2", WINDOW_INVISIBLE));
  ASSERT_NE(second, nullptr);
  ASSERT_NE(AddTrayIconWhenShellIsReady(1, Window(), icon_, 30000), 0);
  ASSERT_NE(AddTrayIcon(5, reinterpret_cast<std::intptr_t>(second), icon_), 0);
  RemoveAllTrayIcons();
  EXPECT_FALSE(IconIsShown(1));
  EXPECT_FALSE(IconIsShown(5, second));
}

}  // namespace
