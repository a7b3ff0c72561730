// A failed shot's balloon beside the program's tray icon, in Wine's real notification area,
// and the rule that the same failure raises no second balloon while the first is up.
//
// A balloon the shell is given again is taken down and made anew (Wine's shell destroys its
// window during the call), so a balloon window that is still the same after a report shows
// that the report left the shell alone.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "app/app_state.h"
#include "app/shot_failures.h"
#include "notification_area.h"
#include "windowing/tray_icons.h"
#include "services/wide_text.h"
#include "windowing/window_objects.h"
#include "test_support.h"
#include "window_events.h"

using namespace ekranix::app;
using namespace ekranix::runtime;
using namespace ekranix::testing;

namespace {

class ShotFailuresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const TrayIconOwner owner = OpenTrayIconOwner("failures test");
    window_ = owner.window;
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(AddTrayIconWhenShellIsReady(APP_TRAY_ICON, reinterpret_cast<std::intptr_t>(window_), owner.icon, 30000,
                                          "Ekranix v1.0"),
              0);
  }
  void TearDown() override { CloseTrayIconOwner(); }

  // Waits for the shell's balloon with the failure's text; its window.
  static HWND BalloonOf(const ShotFailure& failure) {
    const std::u16string text16 = ShotFailureMessage(failure).text;
    // The tray module ends a balloon's text with two no-break spaces (Wine cuts the last
    // pixels of a balloon's line).
    const std::wstring expected = std::wstring(text16.begin(), text16.end()) + L"\u00A0\u00A0";
    HWND balloon = nullptr;
    PumpMessagesUntil(
        [&] {
          std::wstring text;
          balloon = FindShownShellTip(true, &text);
          return balloon && text == expected;
        },
        20000);
    return balloon;
  }

  HWND window_ = nullptr;
};

TEST_F(ShotFailuresTest, AFailureShowsItsBalloonAndItsRepeatRaisesNone) {
  const ShotFailure missing{SHOT_FAILURE_MISSING_FOLDER, u"Z:\\нет такой папки\\12_00_00.PNG"};
  ASSERT_EQ(ReportShotFailure(missing), 1);
  const HWND balloon = BalloonOf(missing);
  ASSERT_NE(balloon, nullptr);

  // The next second's shot into the same folder: the balloon that is up stays as it is.
  EXPECT_EQ(ReportShotFailure({SHOT_FAILURE_MISSING_FOLDER, u"Z:\\нет такой папки\\12_00_01.PNG"}), 0);
  EXPECT_TRUE(IsWindow(balloon) && IsWindowVisible(balloon));
  EXPECT_EQ(FindShownShellTip(true), balloon);

  // Another cause is news: its balloon replaces the first.
  const ShotFailure full{SHOT_FAILURE_DISK_FULL, u"Z:\\полный\\12_00_02.PNG"};
  ASSERT_EQ(ReportShotFailure(full), 1);
  EXPECT_NE(BalloonOf(full), nullptr);

  // The first failure again: its balloon is no longer up, so it is shown again.
  ASSERT_EQ(ReportShotFailure(missing), 1);
  EXPECT_NE(BalloonOf(missing), nullptr);
}

TEST_F(ShotFailuresTest, AClosedBalloonIsShownAgainForTheSameFailure) {
  const ShotFailure denied{SHOT_FAILURE_ACCESS_DENIED, u"Z:\\закрытая\\12_00_00.BMP"};
  ASSERT_EQ(ReportShotFailure(denied), 1);
  EXPECT_EQ(ReportShotFailure(denied), 0);
  // The user clicked the balloon away; the shell tells the icon's window.
  SendMessageW(window_, TRAY_CALLBACK_MESSAGE, APP_TRAY_ICON, NIN_BALLOONUSERCLICK);
  EventsUntilMarker(window_);
  EXPECT_EQ(ReportShotFailure(denied), 1);
  EXPECT_NE(BalloonOf(denied), nullptr);
}

// A folder with letters that Windows-1251 lacks is named in the balloon as it is.
TEST_F(ShotFailuresTest, TheBalloonNamesAFolderOfAnyLetters) {
  const ShotFailure missing{SHOT_FAILURE_MISSING_FOLDER, u"Z:\\\u622A\u56FE \u049A\u0430\u0437\u0430\u049B\\12_00_00.PNG"};
  ASSERT_EQ(ReportShotFailure(missing), 1);
  std::wstring text;
  PumpMessagesUntil([&] { return FindShownShellTip(true, &text) != nullptr && !text.empty(); }, 20000);
  EXPECT_EQ(text, L"\u041F\u0430\u043F\u043A\u0430 \u00AB" L"Z:\\\u622A\u56FE \u049A\u0430\u0437\u0430\u049B\\\u00BB "
                  L"\u043D\u0435 \u043D\u0430\u0439\u0434\u0435\u043D\u0430.\u00A0\u00A0");
}

TEST_F(ShotFailuresTest, NoIconNoBalloon) {
  RemoveAllTrayIcons();
  EXPECT_EQ(ReportShotFailure({SHOT_FAILURE_NOT_WRITTEN, u"Z:\\a\\b.BMP"}), 0);
}

}  // namespace
