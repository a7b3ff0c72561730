#include "menuskin/menu_registration_win.h"

#include "menuskin/gdi_drawing_win.h"
#include "menuskin/item_painting_win.h"
#include "menuskin/item_rules.h"
#include "menuskin/menu_frames_win.h"
#include "menuskin/skin_style.h"
#include "services/wide_text.h"
#include "windowing/window_objects.h"
#include "services/system_libraries_win.h"

#include <vector>

namespace ekranix::menuskin {

namespace {

// The larger drawings of item icons.
struct IconDrawing {
  HICON icon;
  int size;
  HICON drawing;
};

struct MenuRegistrationState {
  HMENU currentMenu = nullptr;
  std::vector<IconDrawing> iconDrawings;
};
MenuRegistrationState state;

// Submenus are converted down to this level below the registered menu; deeper ones are
// left to the system.
constexpr int kSubmenuLevels = 9;

// Item texts are read into a zero-filled buffer of 1024 characters, at most 1023 of them.
constexpr int kTextBufferLength = 1024;

bool ReadItemText(HMENU menu, UINT item, BOOL by_position, std::string* text) {
  wchar_t buffer[kTextBufferLength] = {};
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  info.fType = 0;
  info.dwTypeData = buffer;
  info.cch = kTextBufferLength - 1;
  if (!GetMenuItemInfoW(menu, item, by_position, &info)) return false;
  *text = runtime::TextFromWide(buffer);
  return true;
}

// The submenus of parent, which lie `level` levels below the registered menu, and theirs.
void ConvertSubmenus(HMENU parent, int enable, int level) {
  for (int position = 0; position < GetMenuItemCount(parent); ++position) {
    const HMENU submenu = GetSubMenu(parent, position);
    if (!submenu) continue;
    SetMenuItemsOwnerDraw(submenu, enable);
    if (level < kSubmenuLevels) ConvertSubmenus(submenu, enable, level + 1);
  }
}

// The system keeps the sizes it measured until an item changes: setting each item's type to
// what it is makes it measure the menu again, at the new DPI.
void TouchMenuItems(HMENU menu, int level) {
  for (int position = 0; position < GetMenuItemCount(menu); ++position) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    if (GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info))
      SetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info);
    const HMENU submenu = GetSubMenu(menu, position);
    if (submenu && level < kSubmenuLevels) TouchMenuItems(submenu, level + 1);
  }
}

void TakeDpiOfOpening() {
  const int dpi = DpiAtMenuOpening();
  if (dpi == MenuSkinDpi()) return;
  MenuSkinSetDpi(dpi);
  for (const RegisteredMenu& entry : RegisteredMenus()) TouchMenuItems(static_cast<HMENU>(entry.menu), 0);
}

void MeasureMenuItem(HWND window, MEASUREITEMSTRUCT& measure) {
  std::string text = MenuItemTextById(measure.itemID);
  bool bar = false;
  const RegisteredMenu* entry = FindRegisteredMenu(state.currentMenu);
  if (entry && entry->mode == MENU_MODE_BAR && IsMenuBarPopup(state.currentMenu, measure.itemID, window)) {
    bar = true;
    text = WithoutAmpersands(text);
  }
  // Sizes at the menu DPI (the same as the record's at 96 DPI).
  const int dpi = MenuSkinDpi();
  const int column = ScaleToDpi(ColumnWidthInUse(), dpi);
  if (text.empty()) {
    measure.itemWidth = static_cast<UINT>(column + ScaleToDpi(4, dpi));
    measure.itemHeight = static_cast<UINT>(ScaleToDpi(5, dpi));
    return;
  }
  const MenuSkinStyle& style = CurrentMenuSkinStyle();
  const runtime::ScopedGetDC dc(window);
  const runtime::ScopedCurrentObject first_font(dc.Get(), OBJ_FONT);
  SelectFont(dc.Get(), bar ? style.barFont : ItemFontAtMenuDpi());
  // The whole text, a tab and the accelerator after it included, and in popup items every
  // '&' as it stands.
  const std::wstring wide = runtime::WideFromText(text);
  SIZE size{};
  GetTextExtentPoint32W(dc.Get(), wide.c_str(), static_cast<int>(wide.size()), &size);
  measure.itemWidth = static_cast<UINT>(bar ? size.cx : size.cx + column + ScaleToDpi(10, dpi));
  measure.itemHeight = static_cast<UINT>(size.cy + ScaleToDpi(style.itemPadding, dpi));
}

void DrawMenuItem(HWND window, DRAWITEMSTRUCT& draw) {
  SetBkMode(draw.hDC, TRANSPARENT);
  state.currentMenu = reinterpret_cast<HMENU>(draw.hwndItem);
  if (draw.itemAction == ODA_DRAWENTIRE) SquarePopupCorners(window, draw);
  PaintMenuItem(window, IsSelectedItemState(draw.itemState) ? 1 : 0, draw);
}

}  // namespace

int MenuSkinEnable(HMENU menu, int enable, int mode) {
  ConvertMenuTree(menu, enable, mode);
  return 0;
}

int ConvertMenuTree(HMENU menu, int enable, int mode) {
  if (!IsMenu(menu)) return 0;
  if ((enable != 0 && enable != 1) || mode < 0 || mode > 2) return 0;
  if (enable == 1) {
    AddRegisteredMenu(menu, mode);
  } else if (!RemoveRegisteredMenu(menu)) {
    return 0;
  }
  // A menu bar's own items always stay system-drawn.
  SetMenuItemsOwnerDraw(menu, mode > 0 ? enable : 0);
  ConvertSubmenus(menu, enable, 1);
  return 1;
}

void SetMenuItemsOwnerDraw(HMENU menu, int enable) {
  for (int position = 0; position < GetMenuItemCount(menu); ++position) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    info.dwItemData = 0;
    std::wstring text;
    if (enable == 1) {
      // MIIM_FTYPE replaces the type and leaves the item's string in place, where the
      // lookups read it back; MIIM_TYPE would make the string the application's value.
      info.fType = MFT_OWNERDRAW;
    } else {
      text = runtime::WideFromText(MenuItemTextAt(menu, position));
      if (!text.empty()) {
        info.fMask |= MIIM_STRING;
        info.fType = MFT_STRING;
        info.dwTypeData = &text[0];
        info.cch = static_cast<UINT>(text.size());
      } else {
        info.fType = MFT_SEPARATOR;
      }
    }
    SetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info);
  }
}

std::string MenuItemTextAt(HMENU menu, int position) {
  std::string text;
  if (!ReadItemText(menu, static_cast<UINT>(position), TRUE, &text)) return std::string();
  return text;
}

std::string MenuItemTextById(UINT id) {
  std::string text;
  if (state.currentMenu && ReadItemText(state.currentMenu, id, FALSE, &text)) return text;
  for (const RegisteredMenu& entry : RegisteredMenus()) {
    const HMENU menu = static_cast<HMENU>(entry.menu);
    if (ReadItemText(menu, id, FALSE, &text)) {
      state.currentMenu = menu;
      return text;
    }
  }
  return std::string();
}

int IsMenuBarPopup(HMENU menu, UINT id, HWND window) {
  if (!menu || menu != GetMenu(window)) return 0;
  const HMENU wanted = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id));
  const int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position)
    if (GetSubMenu(menu, position) == wanted) return 1;
  return 0;
}

int MenuSkinSetItemIcon(HMENU menu, UINT item, HICON icon) {
  if (!IsMenu(menu) || reinterpret_cast<INT_PTR>(icon) <= 0) return 0;
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  info.dwItemData = reinterpret_cast<ULONG_PTR>(icon);
  SetMenuItemInfoW(menu, item, FALSE, &info);
  return 0;
}

std::uint32_t MenuSkinWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITMENU:
      state.currentMenu = reinterpret_cast<HMENU>(wparam);
      TakeDpiOfOpening();
      // Every opening gets its frame, also when the last one closed without a selection.
      ForgetLastFrame();
      break;
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
      if (measure && measure->CtlType == ODT_MENU) MeasureMenuItem(window, *measure);
      break;
    }
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
      if (draw && draw->CtlType == ODT_MENU) DrawMenuItem(window, *draw);
      break;
    }
    case WM_EXITMENULOOP:
      break;
    default:
      break;
  }
  return runtime::HOOK_PASS_ON;
}

void MenuSkinAddIconDrawing(HICON icon, int size, HICON drawing) {
  if (!icon || !runtime::ScopedIconInfo(drawing)) return;  // a drawing that is an icon
  for (IconDrawing& entry : state.iconDrawings)
    if (entry.icon == icon && entry.size == size) {
      entry.drawing = drawing;
      return;
    }
  state.iconDrawings.push_back(IconDrawing{icon, size, drawing});
}

HICON IconDrawingFor(HICON icon, int size) {
  for (const IconDrawing& entry : state.iconDrawings)
    if (entry.icon == icon && entry.size == size) return entry.drawing;
  return nullptr;
}

int DpiAtMenuOpening() {
  // GetDpiForMonitor of shcore.dll, MDT_EFFECTIVE_DPI.
  using ForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  // The library is kept for the life of the process.
  static const auto for_monitor =
      runtime::FindFunction<ForMonitor>(runtime::LoadSystemLibrary(L"shcore.dll"), "GetDpiForMonitor");
  POINT cursor{};
  UINT x = 0, y = 0;
  if (for_monitor && GetCursorPos(&cursor) &&
      for_monitor(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), 0, &x, &y) == S_OK && y > 0)
    return static_cast<int>(y);
  return SystemDpi();
}

}  // namespace ekranix::menuskin
