#pragma once
// The list of menus the skin engine serves: in the order of registration, at most one
// entry per menu handle, the mode of the first registration kept. Lookups take the first
// match. Portable: a menu handle is an opaque HMENU value. One thread.
#include <vector>

namespace ekranix::menuskin {

using MenuHandle = void*;  // HMENU

constexpr int MENU_MODE_BAR = 0;    // a window's menu bar: its own items stay system-drawn
constexpr int MENU_MODE_POPUP = 1;  // a popup menu (2 is accepted and behaves as 1)

struct RegisteredMenu {
  MenuHandle menu;
  int mode;
};

// Empties the list (MenuSkinInit).
void ClearRegisteredMenus();
// Appends (menu, mode) unless the menu is listed already; true when it was appended.
bool AddRegisteredMenu(MenuHandle menu, int mode);
// Removes the menu's entry; false, and nothing changes, when it is not listed.
bool RemoveRegisteredMenu(MenuHandle menu);
// The menu's entry, or null. The pointer is valid until the list next changes.
const RegisteredMenu* FindRegisteredMenu(MenuHandle menu);
const std::vector<RegisteredMenu>& RegisteredMenus();

}  // namespace ekranix::menuskin
