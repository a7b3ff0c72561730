// The window layer's decisions: window style, centring, the spin layout and the Tab walk.
#include <gtest/gtest.h>

#include <vector>

#include "windowing/window_objects.h"
#include "windowing/window_rules.h"

using namespace ekranix::runtime;

// WS_CAPTION (0x00C00000) is the fallback when the flags hold nothing but the layer's own. Once a
// system style is given it is kept without an added caption: 0x80000000 stays as it is. Bits can
// also drop out: 0x10C80001 loses WS_VISIBLE (0x10000000) and the low 1, leaving 0x00C80000.
TEST(WindowRules, StyleGetsCaptionOnlyWhenNoSystemStyleIsGiven) {
  struct Case {
    std::uint32_t flags, style;
  };
  const Case cases[] = {
      {0, 0x00C00000},
      {WINDOW_INVISIBLE, 0x00C00000},
      {WINDOW_SCREEN_CENTRED | WINDOW_PARENT_CENTRED | WINDOW_INVISIBLE, 0x00C00000},
      {0x10C80001, 0x00C80000},             // the settings window: caption and system menu
      {0x80000000, 0x80000000},             // WS_POPUP keeps its own look
      {0x80800000 | WINDOW_INVISIBLE, 0x80800000},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowStyleFromFlags(c.flags), c.style) << std::hex << c.flags;
}

TEST(WindowRules, ScreenCentringHalvesTheRestAndLimitsTheSize) {
  struct Case {
    int width, height, screen_width, screen_height;
    Placement expected;
  };
  // The first case gives (1920 - 389) / 2 = 765 and (1080 - 305) / 2 = 387, both rounded down. The
  // size must be limited before centring: 2500 becomes 1920 and x is 0, where the unlimited width
  // would give -290.
  const Case cases[] = {
      {389, 305, 1920, 1080, {765, 387, 389, 305}},
      {390, 306, 1921, 1081, {765, 387, 390, 306}},  // integer division
      {2500, 300, 1920, 1080, {0, 390, 1920, 300}},
      {100, 2000, 800, 600, {350, 0, 100, 600}},
  };
  for (const Case& c : cases) {
    const Placement p = CentredOnScreen(c.width, c.height, c.screen_width, c.screen_height);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
    EXPECT_EQ(p.width, c.expected.width);
    EXPECT_EQ(p.height, c.expected.height);
  }
}

TEST(WindowRules, WindowCentringNeverGoesBelowZero) {
  // The owner's corner counts as well: 200 + (300 - 100) / 2 = 300 and 100 + (250 - 50) / 2 = 200.
  const Placement inside = CentredOnWindow(100, 50, Placement{200, 100, 300, 250});
  EXPECT_EQ(inside.x, 300);
  EXPECT_EQ(inside.y, 200);
  // Here the sums are 10 + (200 - 600) / 2 = -190 and 20 + (100 - 400) / 2 = -130, both held at 0.
  // Unlike centring on the screen, the width is not cut to fit.
  const Placement clipped = CentredOnWindow(600, 400, Placement{10, 20, 200, 100});
  EXPECT_EQ(clipped.x, 0);
  EXPECT_EQ(clipped.y, 0);
  EXPECT_EQ(clipped.width, 600);
}

TEST(WindowRules, SpinGivesHalfItsHeightToTheArrows) {
  struct Case {
    int x, y, width, height;
    int box_width, arrows_x, arrows_width;
  };
  // The arrows' width is taken from the right of the given width, so the two parts meet without a
  // gap: height 20 gives 10, the box keeps 40 - 10 = 30, and the arrows start at 265 + 30 = 295.
  // Both parts keep the full height.
  const Case cases[] = {
      {265, 105, 40, 20, 30, 295, 10},  // the settings window's quality spin
      {398, 158, 60, 30, 45, 443, 15},  // the same at 144 DPI
      {0, 0, 40, 21, 30, 30, 10},       // odd heights round down
  };
  for (const Case& c : cases) {
    const SpinLayout layout = LayOutSpin(c.x, c.y, c.width, c.height);
    EXPECT_EQ(layout.box.x, c.x);
    EXPECT_EQ(layout.box.width, c.box_width);
    EXPECT_EQ(layout.arrows.x, c.arrows_x);
    EXPECT_EQ(layout.arrows.width, c.arrows_width);
    EXPECT_EQ(layout.box.y, c.y);
    EXPECT_EQ(layout.arrows.y, c.y);
    EXPECT_EQ(layout.box.height, c.height);
    EXPECT_EQ(layout.arrows.height, c.height);
  }
}

TEST(WindowRules, SpinPositionOutsideTheRangeIsHeldAtItsNearestEnd) {
  struct Case {
    int value, minimum, maximum, expected;
  };
  // The ends may come in either order: 100..1 holds 250 at 100 and 0 at 1, just as 1..100 does.
  // The lowest int is written as a subtraction because 2147483648 does not fit an int.
  const Case cases[] = {
      {85, 1, 100, 85},  {1, 1, 100, 1},     {100, 1, 100, 100},       // inside, both ends
      {250, 1, 100, 100}, {0, 1, 100, 1},    {-5, 1, 100, 1},          // outside
      {-2147483647 - 1, 1, 100, 1}, {2147483647, 1, 100, 100},      // the 32-bit extremes
      {250, 100, 1, 100}, {0, 100, 1, 1},    {50, 100, 1, 50},         // a reversed range
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClampToRange(c.value, c.minimum, c.maximum), c.expected) << c.value << " in " << c.minimum << ".." << c.maximum;
}

TEST(WindowRules, TabWalksEligibleControlsInOrderAndWraps) {
  //                            0     1      2     3      4
  const std::vector<bool> stops{true, false, true, false, true};
  struct Case {
    int current;
    bool forward;
    int expected;
  };
  // With no current control (-1) the walk enters at the first stop going forward and at the last
  // going backward. From control 1, itself no stop, it goes to the nearest stop in the direction
  // asked. An index past the end, such as 7, counts as -1.
  const Case cases[] = {
      {-1, true, 0}, {0, true, 2}, {2, true, 4}, {4, true, 0},   // forward, wrapping
      {-1, false, 4}, {4, false, 2}, {2, false, 0}, {0, false, 4},  // backward, wrapping
      {1, true, 2}, {1, false, 0}, {3, true, 4},                 // from a control that is no tab stop
      {7, true, 0},                                               // out of range: not in the window
  };
  for (const Case& c : cases)
    EXPECT_EQ(NextTabStop(stops, c.current, c.forward), c.expected) << c.current << (c.forward ? " Tab" : " Shift+Tab");
}

TEST(WindowRules, TabFindsNothingWithoutTabStops) {
  // -1 also stands for "no stop found". The search must end after one round, yet still consider
  // the current control last, or a lone stop would lose the focus.
  EXPECT_EQ(NextTabStop({}, -1, true), -1);
  EXPECT_EQ(NextTabStop({false, false}, 0, true), -1);
  EXPECT_EQ(NextTabStop({true}, 0, true), 0) << "a single tab stop keeps the focus";
}

namespace {

using ekranix::runtime::WindowUnderShellClick;
using ekranix::runtime::ZOrderWindow;

// The window a click on the notification area took the foreground from: the first ordinary
// window of another program in Z order, one that is not always on top first.
TEST(WindowRules, UnderAShellClick_TheFirstOrdinaryWindowOfAnotherProgram) {
  // The flags are positional. kHidden, kTool, kMinimized, kOnTop and kOurs differ from kApp in one
  // flag each, the first to the fifth in that order, so a wrong answer points to one flag.
  // Reordering the struct's fields would silently change what these mean.
  constexpr ZOrderWindow kApp{true, false, false, false, false}, kTaskbar{true, true, false, true, true},
      kHidden{false, false, false, false, false}, kTool{true, true, false, false, false},
      kMinimized{true, false, true, false, false}, kOurs{true, false, false, false, true},
      kOnTop{true, false, false, true, false};
  const struct {
    const char* what;
    std::vector<ZOrderWindow> windows;
    // An index into the list, which runs from the front backwards, or -1. An always-on-top window
    // is just a fallback: kOnTop at 1 loses to kApp at 2, but is taken when only a hidden window
    // follows.
    int found;
  } cases[] = {
      {"the taskbar, then the user's window", {kTaskbar, kApp, kApp}, 1},
      {"hidden, tool, minimized and our own windows are passed over", {kTaskbar, kHidden, kTool, kMinimized, kOurs, kApp}, 5},
      {"an always-on-top window of another program comes after the window below it", {kTaskbar, kOnTop, kApp}, 2},
      {"only an always-on-top window", {kTaskbar, kOnTop, kHidden}, 1},
      {"nothing but the shell and us", {kTaskbar, kOurs, kHidden}, -1},
      {"no windows", {}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WindowUnderShellClick(c.windows), c.found);
  }
}

}  // namespace
TEST(WindowRules, AWindowIsLaidOutAgainOnlyForAKnownDpiThatDiffers) {
  const struct {
    int laidOut, monitor;
    // A monitor DPI of 0 means it is not known, so 120 against 0 asks for no new layout although
    // the numbers differ. Otherwise any difference counts, up or down.
    bool again;
  } cases[] = {{96, 96, false}, {96, 144, true}, {144, 96, true}, {120, 0, false}, {192, 192, false}};
  for (const auto& c : cases)
    EXPECT_EQ(WindowNeedsLayoutForDpi(c.laidOut, c.monitor), c.again) << c.laidOut << " on " << c.monitor;
}
