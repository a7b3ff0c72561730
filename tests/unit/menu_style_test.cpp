// Which skin style each StyleMenu value selects.
#include "app/menu_style.h"

#include <gtest/gtest.h>

#include <climits>

using ekranix::app::SkinStyleOfMenuStyle;

// Checks how a stored menu style becomes a skin style for drawing and a menu item to tick. Styles
// 1 to 7 give the skin one lower, so 3 gives 2; the values tried outside that range, both int
// extremes included, give -1.
TEST(MenuStyle, SkinStyleOfMenuStyle_OneToSevenAreTheSkinStylesEverythingElseTheSystem) {
  struct Case {
    int style, skin;
  };
  for (const Case c : {Case{0, -1}, Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{4, 3}, Case{5, 4}, Case{6, 5},
                       Case{7, 6}, Case{8, -1}, Case{9, -1}, Case{-1, -1}, Case{INT_MIN, -1}, Case{INT_MAX, -1}})
    EXPECT_EQ(SkinStyleOfMenuStyle(c.style), c.skin) << c.style;
}

TEST(MenuStyle, HighContrastDrawsEveryStyleByTheSystemAndTheStoredStyleKeepsItsTick) {
  struct Case {
    int style, skin_off, item;
  };
  for (const Case c : {Case{0, -1, 5}, Case{1, 0, 6}, Case{3, 2, 8}, Case{7, 6, 12}, Case{8, -1, 5},
                       Case{-1, -1, 5}, Case{INT_MAX, -1, 5}}) {
    EXPECT_EQ(ekranix::app::SkinStyleForDrawing(c.style, false), c.skin_off) << c.style;
    // High contrast overrides the drawing only: style 3 still has item 8.
    EXPECT_EQ(ekranix::app::SkinStyleForDrawing(c.style, true), -1) << c.style;
    EXPECT_EQ(ekranix::app::StyleItemOfMenuStyle(c.style), c.item) << c.style;
  }
}
