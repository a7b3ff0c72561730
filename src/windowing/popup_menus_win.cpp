#include "windowing/popup_menus.h"

#include <windows.h>

#include <cstddef>
#include <vector>

#include "windowing/numbered_table.h"
#include "services/wide_text.h"
#include "windowing/window_rules.h"

namespace ekranix::runtime {

namespace {

constexpr int kMaxOpenSubmenus = 64;

struct MenuObject {
  HMENU menu = nullptr;
};

struct MenuBuildState {
  HMENU target = nullptr;  // where the next item goes
  HMENU parents[kMaxOpenSubmenus] = {};
  int depth = 0;
};

struct PopupMenuState {
  NumberedTable<MenuObject> menus{65535};
  MenuBuildState build;
  HWND earlierForeground = nullptr;  // in front when the last menu took the foreground
  int openMenus = 0;                 // ShowPopupMenu calls that have not returned yet
};
PopupMenuState state;

// The shell's process: that of its taskbar, or of its desktop window. A click on an icon in
// the notification area gives the foreground to one of its windows (the taskbar of a
// monitor, the overflow area, Wine's tray window).
DWORD ShellProcess() {
  DWORD process = 0;
  if (const HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr)) GetWindowThreadProcessId(taskbar, &process);
  if (!process && GetShellWindow()) GetWindowThreadProcessId(GetShellWindow(), &process);
  return process;
}

bool IsShellWindow(HWND window, DWORD shell) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return shell && process == shell;
}

// The window that had the foreground before the shell took it (WindowUnderShellClick).
HWND WindowUnderTheShell(DWORD shell) {
  constexpr std::size_t kMostWindows = 1024;
  const DWORD ours = GetCurrentProcessId();
  std::vector<HWND> handles;
  std::vector<ZOrderWindow> windows;
  for (HWND window = GetTopWindow(nullptr); window && handles.size() < kMostWindows;
       window = GetWindow(window, GW_HWNDNEXT)) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    RECT rect{};
    const bool shown = IsWindowVisible(window) && GetWindowRect(window, &rect) && rect.right > rect.left &&
                       rect.bottom > rect.top;
    const LONG_PTR extended = GetWindowLongPtrW(window, GWL_EXSTYLE);
    handles.push_back(window);
    windows.push_back(ZOrderWindow{shown, (extended & WS_EX_TOOLWINDOW) != 0, IsIconic(window) != FALSE,
                                   (extended & WS_EX_TOPMOST) != 0, process == shell || process == ours});
  }
  const int found = WindowUnderShellClick(windows);
  return found < 0 ? nullptr : handles[static_cast<std::size_t>(found)];
}

HMENU MenuOf(int number) {
  const MenuObject* object = state.menus.Find(number);
  return object ? object->menu : nullptr;
}

// The layout without the item bitmap: the same on every Windows.
constexpr UINT kMenuItemInfoSize = offsetof(MENUITEMINFOW, hbmpItem);
#ifndef _WIN64
static_assert(kMenuItemInfoSize == 44, "the first MENUITEMINFO layout is 44 bytes");
#endif

}  // namespace

std::intptr_t CreatePopupMenuObject(int number) {
  const bool new_number = number == -1;
  if (new_number) number = state.menus.FreeNumber();
  if (!state.menus.IsValidNumber(number)) return 0;
  if (HMENU old = MenuOf(number)) {
    DestroyMenu(old);
    state.menus.Remove(number);
  }
  HMENU menu = CreatePopupMenu();
  if (!menu) return 0;
  state.menus.Put(number, MenuObject{menu});
  state.build.target = menu;
  return new_number ? number : reinterpret_cast<std::intptr_t>(menu);
}

void AppendMenuItem(int id, const std::string& text) {
  if (!state.build.target) return;
  AppendMenuW(state.build.target, MF_STRING, static_cast<UINT_PTR>(static_cast<UINT>(id)),
              WideFromText(text).c_str());
}

void AppendMenuSeparator() {
  if (!state.build.target) return;
  AppendMenuW(state.build.target, MF_SEPARATOR, static_cast<UINT_PTR>(static_cast<UINT>(-1)), nullptr);
}

void OpenSubmenu(const std::string& title) {
  if (!state.build.target || state.build.depth >= kMaxOpenSubmenus) return;
  HMENU submenu = CreateMenu();
  if (!submenu) return;
  AppendMenuW(state.build.target, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), WideFromText(title).c_str());
  state.build.parents[state.build.depth++] = state.build.target;
  state.build.target = submenu;
}

void CloseSubmenu() {
  if (state.build.depth == 0) return;
  state.build.target = state.build.parents[--state.build.depth];
}

namespace {

// The state of the item with this id in the numbered menu; false when there is no such menu
// or item.
bool ReadItemState(int menu, int id, HMENU* handle, MENUITEMINFOW* info) {
  *handle = MenuOf(menu);
  if (!*handle) return false;
  *info = MENUITEMINFOW{};
  info->cbSize = kMenuItemInfoSize;
  info->fMask = MIIM_STATE;
  return GetMenuItemInfoW(*handle, static_cast<UINT>(id), FALSE, info) != FALSE;
}

}  // namespace

int SetMenuItemChecked(int menu, int id, int checked) {
  HMENU handle = nullptr;
  MENUITEMINFOW info{};
  if (!ReadItemState(menu, id, &handle, &info)) return 0;
  info.fState = checked ? (info.fState | MFS_CHECKED) : (info.fState & ~static_cast<UINT>(MFS_CHECKED));
  return SetMenuItemInfoW(handle, static_cast<UINT>(id), FALSE, &info) ? 1 : 0;
}

int GetMenuItemChecked(int menu, int id) {
  HMENU handle = nullptr;
  MENUITEMINFOW info{};
  if (!ReadItemState(menu, id, &handle, &info)) return 0;
  return (info.fState & MFS_CHECKED) ? 1 : 0;
}

int SetMenuItemDisabled(int menu, int id, int disabled) {
  HMENU handle = MenuOf(menu);
  if (!handle) return 0;
  return static_cast<int>(EnableMenuItem(handle, static_cast<UINT>(id), MF_BYCOMMAND | (disabled ? MF_GRAYED : MF_ENABLED)));
}

std::intptr_t MenuObjectHandle(int menu) { return reinterpret_cast<std::intptr_t>(MenuOf(menu)); }

int ShowPopupMenu(int menu, std::intptr_t window) {
  HMENU handle = MenuOf(menu);
  if (!handle) return 0;
  POINT cursor{};
  GetCursorPos(&cursor);
  HWND owner = reinterpret_cast<HWND>(window);
  // The window the user was working in, before the owner takes its place; the owner itself
  // only when it is shown (hidden, it is still in front from the menu before).
  // A click on the icon gave the foreground to the shell's taskbar: the user's window is the
  // one that had it before.
  HWND foreground = GetForegroundWindow();
  const DWORD shell = ShellProcess();
  if (foreground && IsShellWindow(foreground, shell)) foreground = WindowUnderTheShell(shell);
  if (foreground != owner || IsWindowVisible(owner)) state.earlierForeground = foreground;
  // In the foreground, so that a click anywhere else closes the menu.
  SetForegroundWindow(owner);
  ++state.openMenus;
  const BOOL shown = TrackPopupMenu(handle, TPM_RIGHTBUTTON, cursor.x - 1, cursor.y - 1, 0, owner, nullptr);
  --state.openMenus;
  // A harmless message that makes the system switch tasks once: without it, a menu opened
  // again while the owner is still the foreground window closes as soon as it appears.
  PostMessageW(owner, WM_NULL, 0, 0);
  return shown ? 1 : 0;
}

std::intptr_t PopupMenuEarlierForeground() { return reinterpret_cast<std::intptr_t>(state.earlierForeground); }

bool PopupMenuIsOpen() { return state.openMenus > 0; }

}  // namespace ekranix::runtime
