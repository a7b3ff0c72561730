#include "menuskin/registered_menus.h"

#include <algorithm>

namespace ekranix::menuskin {

namespace {
std::vector<RegisteredMenu> registeredMenus;

std::vector<RegisteredMenu>::iterator EntryOf(MenuHandle menu) {
  return std::find_if(registeredMenus.begin(), registeredMenus.end(),
                      [menu](const RegisteredMenu& entry) { return entry.menu == menu; });
}
}  // namespace

void ClearRegisteredMenus() { registeredMenus.clear(); }

bool AddRegisteredMenu(MenuHandle menu, int mode) {
  if (EntryOf(menu) != registeredMenus.end()) return false;
  registeredMenus.push_back(RegisteredMenu{menu, mode});
  return true;
}

bool RemoveRegisteredMenu(MenuHandle menu) {
  const auto entry = EntryOf(menu);
  if (entry == registeredMenus.end()) return false;
  registeredMenus.erase(entry);
  return true;
}

const RegisteredMenu* FindRegisteredMenu(MenuHandle menu) {
  const auto entry = EntryOf(menu);
  return entry == registeredMenus.end() ? nullptr : &*entry;
}

const std::vector<RegisteredMenu>& RegisteredMenus() { return registeredMenus; }

}  // namespace ekranix::menuskin
