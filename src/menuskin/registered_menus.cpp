/*
 * One file-local vector holds the registered menus, and adding, removing and finding share a
 * single linear search by handle, so the duplicate check and the lookups agree on what counts as
 * the same menu.
 */
#include "menuskin/registered_menus.h"

#include <algorithm>

namespace ekranix::menuskin {

namespace {

struct RegisteredMenuState {
  std::vector<RegisteredMenu> registeredMenus;
};
RegisteredMenuState state;

std::vector<RegisteredMenu>::iterator EntryOf(MenuHandle menu) {
  return std::find_if(state.registeredMenus.begin(), state.registeredMenus.end(),
                      [menu](const RegisteredMenu& entry) { return entry.menu == menu; });
}
}  // namespace

void ClearRegisteredMenus() { state.registeredMenus.clear(); }

bool AddRegisteredMenu(MenuHandle menu, int mode) {
  if (EntryOf(menu) != state.registeredMenus.end()) return false;
  // May reallocate the vector, after which entry pointers handed out earlier dangle.
  state.registeredMenus.push_back(RegisteredMenu{menu, mode});
  return true;
}

bool RemoveRegisteredMenu(MenuHandle menu) {
  const auto entry = EntryOf(menu);
  if (entry == state.registeredMenus.end()) return false;
  // Shifts later entries down, keeping registration order.
  state.registeredMenus.erase(entry);
  return true;
}

const RegisteredMenu* FindRegisteredMenu(MenuHandle menu) {
  const auto entry = EntryOf(menu);
  return entry == state.registeredMenus.end() ? nullptr : &*entry;
}

const std::vector<RegisteredMenu>& RegisteredMenus() { return state.registeredMenus; }

}  // namespace ekranix::menuskin
