// The skin engine's menu list: order of registration, one entry per menu, first mode kept.
#include <gtest/gtest.h>

#include <cstdint>

#include "menuskin/registered_menus.h"

namespace {

using namespace ekranix::menuskin;

// Checks the menu list through its free functions, using made-up handles: small integers cast to
// MenuHandle, which serve here only as values to compare. The calls take no list object, so both
// tests work on the same shared list. That is why each one clears it first, and neither depends on
// what the other left behind.
MenuHandle Menu(std::uintptr_t value) { return reinterpret_cast<MenuHandle>(value); }

TEST(RegisteredMenus, KeepsOrderOneEntryPerMenuAndTheFirstMode) {
  ClearRegisteredMenus();
  EXPECT_TRUE(AddRegisteredMenu(Menu(30), MENU_MODE_POPUP));
  EXPECT_TRUE(AddRegisteredMenu(Menu(10), MENU_MODE_BAR));
  EXPECT_TRUE(AddRegisteredMenu(Menu(20), 2));
  // Menu 10 is already listed as a bar, so this add returns false and changes nothing: the size
  // stays 3 and its mode stays MENU_MODE_BAR.
  EXPECT_FALSE(AddRegisteredMenu(Menu(10), MENU_MODE_POPUP));
  ASSERT_EQ(RegisteredMenus().size(), 3u);
  EXPECT_EQ(RegisteredMenus()[0].menu, Menu(30));
  EXPECT_EQ(RegisteredMenus()[1].menu, Menu(10));
  EXPECT_EQ(RegisteredMenus()[1].mode, MENU_MODE_BAR);
  EXPECT_EQ(RegisteredMenus()[2].mode, 2);
  ASSERT_NE(FindRegisteredMenu(Menu(10)), nullptr);
  EXPECT_EQ(FindRegisteredMenu(Menu(10))->mode, MENU_MODE_BAR);
  EXPECT_EQ(FindRegisteredMenu(Menu(40)), nullptr);
}

TEST(RegisteredMenus, RemovingKeepsTheOthersInOrder) {
  ClearRegisteredMenus();
  for (std::uintptr_t m : {1, 2, 3, 4}) AddRegisteredMenu(Menu(m), MENU_MODE_POPUP);
  EXPECT_TRUE(RemoveRegisteredMenu(Menu(2)));
  EXPECT_FALSE(RemoveRegisteredMenu(Menu(2)));
  EXPECT_FALSE(RemoveRegisteredMenu(Menu(9)));
  ASSERT_EQ(RegisteredMenus().size(), 3u);
  EXPECT_EQ(RegisteredMenus()[0].menu, Menu(1));
  // Removing 2 from 1, 2, 3, 4 leaves no gap, so 3 moves down to index 1.
  EXPECT_EQ(RegisteredMenus()[1].menu, Menu(3));
  EXPECT_EQ(RegisteredMenus()[2].menu, Menu(4));
  // Registered again after removal, a menu goes to the end with its new mode.
  EXPECT_TRUE(AddRegisteredMenu(Menu(2), MENU_MODE_BAR));
  EXPECT_EQ(RegisteredMenus().back().menu, Menu(2));
  EXPECT_EQ(RegisteredMenus().back().mode, MENU_MODE_BAR);
  ClearRegisteredMenus();
  EXPECT_TRUE(RegisteredMenus().empty());
}

}  // namespace
