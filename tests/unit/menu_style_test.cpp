// Which skin style each StyleMenu value selects.
#include "app/menu_style.h"

#include <gtest/gtest.h>

#include <climits>

using ekranix::app::SkinStyleOfMenuStyle;

TEST(MenuStyle, SkinStyleOfMenuStyle_OneToSevenAreTheSkinStylesEverythingElseTheSystem) {
  struct Case {
    int style, skin;
  };
  for (const Case c : {Case{0, -1}, Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{4, 3}, Case{5, 4}, Case{6, 5},
                       Case{7, 6}, Case{8, -1}, Case{9, -1}, Case{-1, -1}, Case{INT_MIN, -1}, Case{INT_MAX, -1}})
    EXPECT_EQ(SkinStyleOfMenuStyle(c.style), c.skin) << c.style;
}
