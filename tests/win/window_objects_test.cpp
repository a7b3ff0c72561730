// Numbered windows, the hook and the event wait, against the real window system.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "windowing/window_objects.h"
#include "test_support.h"
#include "window_events.h"

using namespace ekranix::runtime;
using namespace ekranix::testing;

namespace {

// Test windows stay hidden unless a test needs them shown: without a window manager, Wine
// waits two seconds for one whenever a shown window is hidden or destroyed.
constexpr std::uint32_t kHidden = WS_CAPTION | WS_SYSMENU | WINDOW_INVISIBLE;
constexpr std::uint32_t kShown = WS_CAPTION | WS_SYSMENU;

// Runs each test on the real window layer and clears up what the tests share: the hook, the
// numbered windows and the thread's message queue.
class WindowObjectsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitWindowLayer(); }
  void TearDown() override {
    // The hook goes first, so that closing the windows does not call into a test's hook. The queue
    // is emptied last, through a marker posted to the thread because no window is left to take
    // one.
    SetWindowHook(nullptr);
    CloseAllWindowObjects();
    EventsUntilMarker(nullptr);  // nothing of this test is left for the next one
  }
  // A window under the number, its events so far taken away.
  HWND OpenTestWindow(int number, std::uint32_t flags = kHidden) {
    const auto window = reinterpret_cast<HWND>(OpenWindowObject(number, 100, 100, 300, 200, "Test", flags));
    // Opening a window can queue events of its own, such as activation; a test that counts events
    // must not see them.
    if (window) EventsUntilMarker(window);
    return window;
  }
};

struct FlagsCase {
  std::uint32_t flags;
  bool caption;
  bool visible;
};

TEST_F(WindowObjectsTest, OpenWindowObject_FlagsGiveStyleVisibilityAndInnerSize) {
  // Every case reuses number 7, so each open after the first also replaces the window before it.
  const FlagsCase cases[] = {
      {0, true, true},
      {WINDOW_INVISIBLE, true, false},
      {WINDOW_SCREEN_CENTRED | WINDOW_INVISIBLE, true, false},
      {WS_POPUP | WS_BORDER, false, true},
      {0x10C80001, true, false},
  };
  for (const FlagsCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "flags 0x" << std::hex << c.flags);
    const auto window = reinterpret_cast<HWND>(OpenWindowObject(7, 20, 30, 383, 276, "Test", c.flags));
    ASSERT_NE(window, nullptr);
    wchar_t class_name[64] = L"";
    GetClassNameW(window, class_name, 64);
    EXPECT_STREQ(class_name, L"WindowClass_7");
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_EQ((style & WS_CAPTION) == WS_CAPTION, c.caption);
    EXPECT_EQ(style & 0x3, 0) << "the layer's own bits stay out of the style";
    EXPECT_EQ(IsWindowVisible(window) != FALSE, c.visible);
    RECT client{};
    GetClientRect(window, &client);
    // The size asked for is the client area's, without borders and caption. A client rectangle
    // starts at 0,0, so right and bottom are its width and height.
    EXPECT_EQ(client.right, 383);
    EXPECT_EQ(client.bottom, 276);
    EXPECT_EQ(WindowObjectHandle(7), reinterpret_cast<std::intptr_t>(window));
  }
}

TEST_F(WindowObjectsTest, OpenWindowObject_ScreenCentredIgnoresPosition) {
  const auto window = reinterpret_cast<HWND>(OpenWindowObject(0, 275, 242, 383, 276, "Test", 0x10C80001));
  ASSERT_NE(window, nullptr);
  RECT rect{};
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  // The position 275, 242 must have no effect. On a screen 1024 wide, a window 389 wide would
  // start at (1024 - 389) / 2 = 317.
  EXPECT_EQ(rect.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
  EXPECT_EQ(rect.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
}

TEST_F(WindowObjectsTest, OpenWindowObject_UnderUsedNumberClosesTheOldWindow) {
  const HWND first = OpenTestWindow(3);
  const HWND second = OpenTestWindow(3);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_TRUE(IsWindow(second));
  EXPECT_EQ(WindowObjectHandle(3), reinterpret_cast<std::intptr_t>(second));
}

TEST_F(WindowObjectsTest, OpenWindowObject_MinusOneGivesAFreshNumber) {
  ASSERT_NE(OpenTestWindow(1), nullptr);
  // For -1 the result is the new number, not the window handle as for a given number.
  const auto number = static_cast<int>(OpenWindowObject(-1, 0, 0, 100, 100, "Test", WINDOW_INVISIBLE));
  ASSERT_GT(number, 1);
  EXPECT_TRUE(IsWindowObject(number));
  wchar_t class_name[64] = L"";
  GetClassNameW(reinterpret_cast<HWND>(WindowObjectHandle(number)), class_name, 64);
  EXPECT_EQ(class_name, L"WindowClass_" + std::to_wstring(number));
  // The first fresh window is still open, so its number must not be given out again.
  EXPECT_NE(OpenWindowObject(-1, 0, 0, 100, 100, "Test", WINDOW_INVISIBLE), number);
}

TEST_F(WindowObjectsTest, UnusedNumbers_DoNothingAndReturnZero) {
  EXPECT_EQ(WindowObjectHandle(42), 0);
  EXPECT_EQ(IsWindowObject(42), 0);
  EXPECT_EQ(HideWindowObject(42, 1), 0);
  EXPECT_EQ(HideWindowObject(42, 0), 0);
  EXPECT_EQ(ActivateWindowObject(42), 0);
  EXPECT_EQ(CloseWindowObject(42), 0);
  EXPECT_EQ(WindowObjectHandle(-5), 0);
}

TEST_F(WindowObjectsTest, CloseWindowObject_DestroysWindowAndFreesNumberAndClass) {
  const HWND window = OpenTestWindow(4);
  EXPECT_EQ(CloseWindowObject(4), 1);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(IsWindowObject(4), 0);
  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  // Windows refuses to unregister a class while a window of it exists, so this holds only if the
  // window was destroyed first.
  EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), L"WindowClass_4", &info));
}

TEST_F(WindowObjectsTest, HideWindowObject_HidesAndShowsKeepingTheWindow) {
  const HWND window = OpenTestWindow(2, kShown);
  HideWindowObject(2, 1);
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_TRUE(IsWindowObject(2));
  HideWindowObject(2, 0);
  EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(WindowObjectsTest, WaitEvent_SeveralMovesGiveOneMoveEvent) {
  const HWND window = OpenTestWindow(5);
  // Three real moves, to 110, 130 and 150, each bringing its own WM_MOVE; the layer must fold them
  // into one event.
  for (int x = 110; x <= 150; x += 20) SetWindowPos(window, nullptr, x, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  bool complete = false;
  const auto events = EventsUntilMarker(window, &complete);
  ASSERT_TRUE(complete);
  ASSERT_EQ(CountEvents(events, EVENT_MOVE_WINDOW), 1);
  for (const SeenEvent& event : events) {
    if (event.kind != EVENT_MOVE_WINDOW) continue;
    EXPECT_EQ(event.window, 5);
    EXPECT_EQ(event.type, -1);
  }
}

TEST_F(WindowObjectsTest, WaitEvent_ResizeGivesSizeEventButMinimisingDoesNot) {
  const HWND window = OpenTestWindow(6, WS_OVERLAPPEDWINDOW | WINDOW_INVISIBLE);
  SetWindowPos(window, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  auto events = EventsUntilMarker(window);
  EXPECT_EQ(CountEvents(events, EVENT_SIZE_WINDOW), 1);
  // Minimising also sends WM_SIZE, with SIZE_MINIMIZED, and the layer must not turn that into a
  // size event.
  ShowWindow(window, SW_MINIMIZE);
  events = EventsUntilMarker(window);
  EXPECT_EQ(CountEvents(events, EVENT_SIZE_WINDOW), 0);
}

TEST_F(WindowObjectsTest, WaitEvent_ActivationGivesActivateEvent) {
  OpenTestWindow(8, kShown);
  const HWND window = OpenTestWindow(9, kShown);
  // Window 8 is made active and the resulting events are dropped, so that activating 9 is a real
  // change and the event found below comes from it.
  SetActiveWindow(reinterpret_cast<HWND>(WindowObjectHandle(8)));
  EventsUntilMarker(window);
  EXPECT_EQ(ActivateWindowObject(9), 1);
  const auto events = EventsUntilMarker(window);
  EXPECT_EQ(GetActiveWindow(), window);
  bool found = false;
  for (const SeenEvent& event : events) found |= event.kind == EVENT_ACTIVATE_WINDOW && event.window == 9;
  EXPECT_TRUE(found);
}

enum class CloseRequest { SystemCommand, AltF4 };

TEST_F(WindowObjectsTest, WaitEvent_CloseRequestGivesCloseEventAndLeavesWindowVisible) {
  const HWND window = OpenTestWindow(10, kShown);
  for (const CloseRequest request : {CloseRequest::SystemCommand, CloseRequest::AltF4}) {
    SCOPED_TRACE(request == CloseRequest::AltF4 ? "Alt+F4" : "system menu Close");
    if (request == CloseRequest::SystemCommand) {
      PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
      // SendInput types into whichever window is in the foreground, so this one must be there
      // before the keys go out.
      SetForegroundWindow(window);
      EventsUntilMarker(window);
      ASSERT_TRUE(PressKeys({VK_MENU, VK_F4}));
    }
    std::vector<SeenEvent> events;
    ASSERT_TRUE(CollectEventsUntil([](const SeenEvent& e) { return e.kind == EVENT_CLOSE_WINDOW; }, &events));
    // Collecting stops at the match, so the last event is the close event.
    EXPECT_EQ(events.back().window, 10);
    EXPECT_EQ(events.back().type, -1);
    // A close request is only reported; destroying the window is left to the program.
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(IsWindowObject(10));
    // Drops what is left of this request, such as the key releases after Alt+F4, before the next
    // one is made.
    EventsUntilMarker(window);
  }
}

TEST_F(WindowObjectsTest, WaitEvent_PostedHotkeyComesBackWithItsWParam) {
  const HWND window = OpenTestWindow(0);
  PostMessageW(window, WM_HOTKEY, 7, MAKELPARAM(0, VK_SNAPSHOT));
  const auto events = EventsUntilMarker(window);
  ASSERT_EQ(CountEvents(events, WM_HOTKEY), 1);
  EXPECT_EQ(events.front().kind, WM_HOTKEY);
  EXPECT_EQ(events.front().wparam, 7u);
  EXPECT_EQ(events.front().window, 0);
}

TEST_F(WindowObjectsTest, WaitEvent_RealHotkeyComesBackAsMessage786) {
  const HWND window = OpenTestWindow(0);
  ASSERT_TRUE(RegisterHotKey(window, 1, MOD_CONTROL, VK_SNAPSHOT));
  // 17 and 44 are VK_CONTROL and VK_SNAPSHOT in decimal, the combination registered above.
  const int sent = RunWindowsProgram(HelperProgramPath("sendkeys.exe"), L"17 44");
  std::vector<SeenEvent> events;
  // WM_HOTKEY is 0x0312, which is 786.
  const bool arrived = CollectEventsUntil([](const SeenEvent& e) { return e.kind == 786; }, &events);
  // Released before the ASSERTs, which leave the test at once when they fail.
  UnregisterHotKey(window, 1);
  ASSERT_EQ(sent, 0);
  ASSERT_TRUE(arrived);
  EXPECT_EQ(events.back().wparam, 1u);
}

TEST_F(WindowObjectsTest, EventTypeCode_IsMinusOneForMenuAndQueuedEvents) {
  const HWND window = OpenTestWindow(0);
  // A gadget notice with a type of its own, then a queued move: the move's type is -1.
  PostMessageW(window, GADGET_NOTICE_MESSAGE, 12, 77);
  auto events = EventsUntilMarker(window);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, EVENT_GADGET);
  EXPECT_EQ(events[0].object, 12);
  EXPECT_EQ(events[0].type, 77);
  SetWindowPos(window, nullptr, 140, 140, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // High word and lParam 0 are how a menu choice arrives; the low word, 4, is the item's id and
  // comes back as the event's object.
  PostMessageW(window, WM_COMMAND, 4, 0);
  events = EventsUntilMarker(window);
  ASSERT_EQ(CountEvents(events, EVENT_MOVE_WINDOW), 1);
  ASSERT_EQ(CountEvents(events, EVENT_MENU), 1);
  for (const SeenEvent& event : events) {
    if (event.kind == EVENT_MENU) {
      EXPECT_EQ(event.object, 4);
    }
    if (event.kind == EVENT_MENU || event.kind == EVENT_MOVE_WINDOW) {
      EXPECT_EQ(event.type, -1);
    }
  }
}

struct HookRecord {
  std::vector<UINT> messages;
  std::intptr_t moveAnswer = static_cast<std::intptr_t>(HOOK_PASS_ON);
};
// Global because the hook function is given no context argument through which to reach a record of
// its own.
HookRecord hook_record;

// Notes every message, and changes its answer for WM_MOVE alone, so the window's other messages
// are still handled as usual.
std::intptr_t RecordingHook(std::intptr_t, std::uint32_t message, std::uintptr_t, std::intptr_t) {
  hook_record.messages.push_back(message);
  return message == WM_MOVE ? hook_record.moveAnswer : static_cast<std::intptr_t>(HOOK_PASS_ON);
}

TEST_F(WindowObjectsTest, SetWindowHook_SeesMessagesFirstAndItsAnswerEndsTheHandling) {
  const HWND window = OpenTestWindow(0);
  SetWindowHook(RecordingHook);
  for (const bool pass_on : {true, false}) {
    SCOPED_TRACE(pass_on ? "HOOK_PASS_ON" : "answer 0");
    // A fresh record, so the WM_MOVE found below belongs to this pass.
    hook_record = HookRecord{};
    hook_record.moveAnswer = pass_on ? static_cast<std::intptr_t>(HOOK_PASS_ON) : 0;
    // The two passes use different x positions, 150 and 160: a window moved to where it already is
    // gets no WM_MOVE.
    SetWindowPos(window, nullptr, pass_on ? 150 : 160, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const auto events = EventsUntilMarker(window);
    // Answer 0 must stop the move before it becomes an event, though the hook still sees the
    // message in both passes.
    EXPECT_EQ(CountEvents(events, EVENT_MOVE_WINDOW), pass_on ? 1 : 0);
    EXPECT_NE(std::find(hook_record.messages.begin(), hook_record.messages.end(), WM_MOVE),
              hook_record.messages.end());
  }
}

}  // namespace
