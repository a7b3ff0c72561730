// The grab's decisions: the copy operation, the DPI steps and a window shot's rectangle.
//
// Wine shows neither CAPTUREBLT's layered windows nor a DPI override, so these decisions are
// checked here; the calls around them (GetSystemMetrics(SM_REMOTESESSION) and the DPI
// functions looked up by name in screenshots_win.cpp) are thin.
#include <gtest/gtest.h>

#include <vector>

#include "app/screen_grab_rules.h"

using namespace ekranix::app;

namespace {

// Checks three decisions of the screen grab as plain functions of their inputs, with no window or
// screen involved. Rectangles are equal when all four edges match. The tests compare them inside
// EXPECT_TRUE because EXPECT_EQ would look for this operator from within GoogleTest's own
// namespace and not find it here.
bool operator==(const ScreenRect& a, const ScreenRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(ScreenGrabRules, LayeredWindowsAreCopiedExceptInARemoteSession) {
  EXPECT_EQ(ScreenCopyOperation(false), 0x00CC0020u | 0x40000000u);  // SRCCOPY | CAPTUREBLT
  EXPECT_EQ(ScreenCopyOperation(true), 0x00CC0020u);                 // SRCCOPY alone
}

// The steps are compared as an ordered list, the finer DPI mode first. Thread contexts exclude the
// process-wide steps: Windows 10 has all three functions, yet gets only the two thread steps. With
// no function available the list is empty.
TEST(ScreenGrabRules, DpiStepsTakeTheThreadContextWhereItExists) {
  struct Case {
    const char* system;
    DpiFunctions functions;
    std::vector<DpiStep> steps;
  } cases[] = {
      {"Windows 10 and 11", {true, true, true}, {DPI_THREAD_PER_MONITOR_V2, DPI_THREAD_PER_MONITOR}},
      {"thread contexts only", {true, false, false}, {DPI_THREAD_PER_MONITOR_V2, DPI_THREAD_PER_MONITOR}},
      {"Windows 8.1", {false, true, true}, {DPI_PROCESS_PER_MONITOR, DPI_PROCESS_SYSTEM}},
      {"Windows 7", {false, false, true}, {DPI_PROCESS_SYSTEM}},
      {"Windows XP", {false, false, false}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(DpiStepsForGrab(c.functions), c.steps) << c.system;
}

// A maximized window is clipped to its monitor, any other to the whole screen. For example,
// 1500,600 to 2300,1400 on a 1920 x 1080 screen gives 1500,600 to 1920,1080. Being minimized or on
// no monitor refuses the shot before its rectangle matters.
TEST(ScreenGrabRules, WindowShotIsTheVisiblePartOfTheWindow) {
  const ScreenRect left_monitor{0, 0, 1920, 1080};
  // The width is 1920 + 1280 = 3200; the height stays 1080 because the second monitor is the
  // shorter one.
  const ScreenRect both{0, 0, 3200, 1080};  // a second monitor of 1280 x 1024 on the right
  struct Case {
    const char* rule;
    WindowPlacement placement;
    bool shot;
    ScreenRect expected;
  } cases[] = {
      {"a window on the screen is taken whole",
       {{100, 50, 700, 450}, false, false, true, left_monitor, both}, true, {100, 50, 700, 450}},
      {"a maximized window's frame past its monitor is cut off",
       {{-8, -8, 1928, 1088}, false, true, true, left_monitor, both}, true, {0, 0, 1920, 1080}},
      {"a maximized window on the second monitor keeps to that monitor",
       {{1912, -8, 3208, 1032}, false, true, true, {1920, 0, 3200, 1024}, both}, true, {1920, 0, 3200, 1024}},
      {"a window half off the screen gives its part on it",
       {{1500, 600, 2300, 1400}, false, false, true, left_monitor, left_monitor}, true, {1500, 600, 1920, 1080}},
      {"left of and above the screen too",
       {{-300, -200, 500, 400}, false, false, true, left_monitor, left_monitor}, true, {0, 0, 500, 400}},
      {"a window across two monitors is taken across both",
       {{1800, 100, 2100, 300}, false, false, true, left_monitor, both}, true, {1800, 100, 2100, 300}},
      {"a minimized window is not shot",
       {{-32000, -32000, -31840, -31972}, true, false, false, left_monitor, both}, false, {}},
      {"minimized, even where the system leaves it on the screen",
       {{0, 1040, 160, 1068}, true, false, true, left_monitor, both}, false, {}},
      {"a window on no monitor is not shot",
       {{4000, 100, 4400, 500}, false, false, false, left_monitor, both}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    // No case expects these values, so they reveal whether a refused shot has touched the output.
    ScreenRect shot{-1, -1, -1, -1};
    ASSERT_EQ(WindowShotRect(c.placement, &shot), c.shot);
    if (c.shot)
      EXPECT_TRUE(shot == c.expected) << shot.left << "," << shot.top << "," << shot.right << "," << shot.bottom;
    else
      EXPECT_TRUE(shot == (ScreenRect{-1, -1, -1, -1})) << "left as it was";
  }
}

}  // namespace
