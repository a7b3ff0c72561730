#pragma once
// Owner-draw registration and measuring: turns the items of registered menus into
// owner-drawn items and back, attaches icons, looks item texts up, and answers the
// system's measure and draw messages (the drawing itself is item_painting_win.h). Windows only;
// one thread, inside the system's modal menu loop; nothing is re-entrant.
//
// The application calls MenuSkinEnable, MenuSkinSetItemIcon and MenuSkinWindowProc, with
// MenuSkinInit and MenuSkinSetStyle of skin_style.h.
#include <windows.h>

#include <cstdint>
#include <string>

#include "menuskin/registered_menus.h"

namespace ekranix::menuskin {

// enable 1 registers the menu with the mode (MENU_MODE_BAR, MENU_MODE_POPUP, or 2 which
// behaves as popup) and makes its items and those of its submenus, nine levels down,
// owner-drawn; a bar's own items stay system-drawn. A menu already registered keeps its
// first mode and is converted again. enable 0 unregisters the menu and gives the items back
// as strings with their texts (an empty text: a separator). Every item's data, and so its
// icon, is cleared either way. Other values and non-menus do nothing. Always returns 0.
int MenuSkinEnable(HMENU menu, int enable, int mode);

// Makes the icon the item data (the icon painted in its column) of the item with that
// command identifier. A non-menu or an icon handle of 0 or less does nothing. Call it after
// MenuSkinEnable, which clears the icons. Always returns 0.
int MenuSkinSetItemIcon(HMENU menu, UINT item, HICON icon);

// A drawing of an item icon at another size: where items are painted at a DPI whose icon
// size is `size` (item_rules.h), an item whose icon is `icon` shows `drawing` instead, at
// its own size. An icon without a drawing of that size is drawn at its own size, never
// stretched (at 96 DPI, at the size the style gives, as always). The handles are the
// caller's and must live as long as the menus show them. A non-icon does nothing.
void MenuSkinAddIconDrawing(HICON icon, int size, HICON drawing);

// The message hook: WM_INITMENU, WM_MEASUREITEM, WM_DRAWITEM (menu items only) and
// WM_EXITMENULOOP are served; every message is answered HOOK_PASS_ON. WM_INITMENU also takes
// the DPI where the menu opens (MenuSkinSetDpi) and, when it changed, has the system measure
// the registered menus' items again.
std::uint32_t MenuSkinWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// --- Inside the engine
// 1 on success, 0 when refused (no menu, enable not 0 or 1, mode not 0 to 2, or enable 0
// for a menu that is not registered).
int ConvertMenuTree(HMENU menu, int enable, int mode);
// Sets (1) or restores (0) the type of every item of this one menu.
void SetMenuItemsOwnerDraw(HMENU menu, int enable);
// The text of the item with this command identifier, in the current menu and its submenus,
// then in every registered menu (the menu that has it becomes the current one); "" when none
// has it. The current menu is the one WM_INITMENU or a drawn item last named (none at start).
std::string MenuItemTextById(UINT id);
// The text of the item at this position; "" when there is none.
std::string MenuItemTextAt(HMENU menu, int position);
// 1 when menu is the window's menu bar and the identifier is one of its submenus.
int IsMenuBarPopup(HMENU menu, UINT id, HWND window);
// The drawing of the icon at that size given to MenuSkinAddIconDrawing; null when none.
HICON IconDrawingFor(HICON icon, int size);
// The DPI of the monitor under the mouse pointer, where a popup menu opens: the monitor's own
// DPI where the system tells it (Windows 8.1 and later), else the system DPI.
int DpiAtMenuOpening();

}  // namespace ekranix::menuskin
