#pragma once
// Numbered popup menus, built by appending in order, with check marks and disabling by
// command id (also for items of submenus, found through the top menu's number), shown at
// the mouse cursor. A chosen item reaches the owner window as a command, which the window
// layer turns into an EVENT_MENU event with the item id.
//
// The append operations work on the menu made last by CreatePopupMenuObject, or on the
// submenu opened last in it. Menus live until the process ends.
#include <cstdint>
#include <string>

namespace ekranix::runtime {

// Non-zero on success: the HMENU for a number, the new number for -1; 0 on failure.
std::intptr_t CreatePopupMenuObject(int number);
void AppendMenuItem(int id, const std::string& text);
void AppendMenuSeparator();
// At most 64 submenus are open at a time; CloseSubmenu with none open does nothing.
void OpenSubmenu(const std::string& title);
void CloseSubmenu();

// Non-zero on success; 0 for a menu number not in use or an item that does not exist.
// Only the check mark changes: every other state bit stays as it was.
int SetMenuItemChecked(int menu, int id, int checked);
// 1 when the item is checked, else 0.
int GetMenuItemChecked(int menu, int id);
// The item's previous state as EnableMenuItem reports it; 0 for a menu number not in use.
int SetMenuItemDisabled(int menu, int id, int disabled);
std::intptr_t MenuObjectHandle(int menu);
// Brings the window (an HWND) to the front and shows the menu with its top-left corner one
// pixel up and left of the cursor; returns when the menu closes. Non-zero when it was shown.
// Afterwards a WM_NULL is posted to the window (the event wait returns it as message 0).
int ShowPopupMenu(int menu, std::intptr_t window);
// The window (an HWND) that was in the foreground when ShowPopupMenu last brought its window
// to the front: the one the user was working in. 0 before the first menu; it may have gone
// since.
std::intptr_t PopupMenuEarlierForeground();
// True while a menu that ShowPopupMenu showed is open (code that runs inside its loop asks).
bool PopupMenuIsOpen();

}  // namespace ekranix::runtime
