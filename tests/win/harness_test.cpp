// The test harness itself: a Wine session with a display, a notification area that real X
// clicks reach, and hotkeys that a second program's SendInput reaches.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "test_support.h"

using namespace ekranix::testing;

namespace {

// Checks that windows, tray clicks and hotkeys really travel through the Wine session before other
// tests rely on them. RecordingProc stores what arrives in the shared record, and the tests poll
// that record while pumping messages, since nothing is dispatched otherwise. Each test starts with
// an empty record and its own window.
constexpr UINT kTrayCallback = WM_APP + 7;

struct Recorded {
  std::vector<LPARAM> tray_events;
  std::vector<WPARAM> hotkeys;
};
// Shared by the whole file because a window procedure is a plain function with no access to the
// test object.
Recorded recorded;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kTrayCallback) recorded.tray_events.push_back(lparam);
  if (message == WM_HOTKEY) recorded.hotkeys.push_back(wparam);
  return DefWindowProcW(window, message, wparam, lparam);
}

class HarnessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorded = Recorded{};
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = RecordingProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"EkranixHarnessTest";
    RegisterClassW(&window_class);
    window_ = CreateWindowExW(0, L"EkranixHarnessTest", L"Ekranix harness \x041F\x0440\x043E\x0431\x0430",
                              WS_OVERLAPPEDWINDOW, 100, 100, 300, 200, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    if (window_) DestroyWindow(window_);
    // Comes after DestroyWindow, as Windows refuses to unregister a class that still has a window.
    UnregisterClassW(L"EkranixHarnessTest", GetModuleHandleW(nullptr));
  }
  HWND window_ = nullptr;
};

TEST_F(HarnessTest, WindowIsFoundByWindowsAndByX) {
  ShowWindow(window_, SW_SHOWNORMAL);
  EXPECT_EQ(FindWindowW(L"EkranixHarnessTest", nullptr), window_);
  // The Cyrillic title reaches X as UTF-8.
  RECT rect{};
  ASSERT_TRUE(PumpMessagesUntil([&] { return FindXWindow(u8"Ekranix harness Проба", &rect); }, 10000));
  EXPECT_GT(rect.right - rect.left, 0);
}

TEST_F(HarnessTest, RealRightClickOnTrayIconArrivesAsCallback) {
  NOTIFYICONDATAW icon{};
  icon.cbSize = NOTIFYICONDATAW_V1_SIZE;
  icon.hWnd = window_;
  icon.uID = 1;
  icon.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
  icon.uCallbackMessage = kTrayCallback;
  icon.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32516));
  wcscpy(icon.szTip, L"Ekranix harness");
  // Wine's shell may still be starting in a fresh prefix.
  ASSERT_TRUE(PumpMessagesUntil([&] { return Shell_NotifyIconW(NIM_ADD, &icon) != FALSE; }, 30000));
  RECT tray{};
  ASSERT_TRUE(PumpMessagesUntil([&] { return FindXWindow("Wine System Tray", &tray); }, 10000));
  // The first icon sits at the tray window's left edge.
  const int x = tray.left + (tray.bottom - tray.top) / 2, y = (tray.top + tray.bottom) / 2;
  // Icons are taken to be as wide as the tray is high, so half the height from the left edge hits
  // the first one: a tray 24 high at 100 gives x = 112. Button 3 is the right button in X.
  ASSERT_EQ(RunUnixShell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 3"), 0);
  const bool arrived = PumpMessagesUntil([] {
    for (LPARAM event : recorded.tray_events)
      if (event == WM_RBUTTONUP) return true;
    return false;
  }, 10000);
  // Removed before the result is checked, so the icon goes whether or not the click arrived.
  Shell_NotifyIconW(NIM_DELETE, &icon);
  EXPECT_TRUE(arrived);
}

TEST_F(HarnessTest, SendInputFromSecondProgramArrivesAsHotkey) {
  constexpr int kHotkeyId = 7;
  ASSERT_TRUE(RegisterHotKey(window_, kHotkeyId, 0, VK_SNAPSHOT));
  // 44 is the decimal code of VK_SNAPSHOT, the key registered above. The helper's exit does not
  // mean the hotkey has been handled; its message still has to be pumped.
  ASSERT_EQ(RunWindowsProgram(HelperProgramPath("sendkeys.exe"), L"44"), 0);
  const bool arrived = PumpMessagesUntil([] { return !recorded.hotkeys.empty(); }, 10000);
  UnregisterHotKey(window_, kHotkeyId);
  ASSERT_TRUE(arrived);
  EXPECT_EQ(recorded.hotkeys.front(), static_cast<WPARAM>(kHotkeyId));
}

}  // namespace
