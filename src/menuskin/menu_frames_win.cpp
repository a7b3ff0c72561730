#include "menuskin/menu_frames_win.h"
#include "menuskin/menu_frames_win_testing.h"

#include <string>

#include "menuskin/gdi_drawing_win.h"
#include "menuskin/item_rules.h"
#include "menuskin/menu_registration_win.h"
#include "menuskin/skin_style.h"
#include "services/wide_text.h"
#include "services/system_libraries_win.h"

namespace ekranix::menuskin {

namespace {

struct MenuFrameState {
  HMENU lastFrameMenu = nullptr;
  UINT lastFrameAction = 0;
  HWND lastSquaredPopup = nullptr;
};
MenuFrameState state;

// MN_GETHMENU: the menu a popup menu window shows.
constexpr UINT kGetShownMenu = 0x01E1;

RECT Shrunk(const RECT& rect, int by) {
  return RECT{rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

}  // namespace

void PaintFrameWhenPaintKindChanges(HWND window, const DRAWITEMSTRUCT& item) {
  const HMENU menu = reinterpret_cast<HMENU>(item.hwndItem);
  if (menu == state.lastFrameMenu && item.itemAction == state.lastFrameAction) return;
  state.lastFrameMenu = menu;
  if (item.itemAction != ODA_SELECT) PaintMenuWindowFrame(window, item);
  state.lastFrameAction = item.itemAction;
}

int PaintMenuWindowFrame(HWND window, const DRAWITEMSTRUCT& item) {
  const HWND popup = WindowFromDC(item.hDC);
  if (!popup || popup == window) return 0;
  const MenuSkinStyle& style = CurrentMenuSkinStyle();
  RECT outer{};
  GetWindowRect(popup, &outer);

  // The joint to the bar item whose popup this is: 1 below it, 2 above it, 0 none.
  int joint = 0;
  RECT bar_item{};
  const HMENU bar = GetMenu(window);
  const HMENU shown = reinterpret_cast<HMENU>(SendMessageW(popup, kGetShownMenu, 0, 0));
  if (bar && shown) {
    const int count = GetMenuItemCount(bar);
    for (int position = 0; position < count; ++position) {
      if (GetSubMenu(bar, position) != shown) continue;
      GetMenuItemRect(window, bar, static_cast<UINT>(position), &bar_item);
      joint = bar_item.top < outer.top ? 1 : 2;
      break;
    }
  }

  // Painted into the popup's own window context, so that the frame becomes part of the
  // window's picture: whatever is painted over the screen is covered again as soon as the
  // system shows the window's picture (under Wine, and under desktop composition).
  // Coordinates below are the screen's, moved by the window's top-left corner.
  {
    const runtime::ScopedWindowDC popup_dc(popup);
    const HDC dc = popup_dc.Get();
    const RECT m{0, 0, outer.right - outer.left, outer.bottom - outer.top};
    // At 96 DPI: the outer line, two rings and a 2-pixel column line from x 2.
    const int dpi = MenuSkinDpi();
    const int outer_line = ScaleToDpi(1, dpi), rings = ScaleToDpi(3, dpi);
    for (int ring = 0; ring < rings; ++ring)
      FrameSolid(dc, Shrunk(m, ring), ring < outer_line ? style.windowFrame : style.back);
    // The icon column's colour carried to the frame.
    const int line_left = ScaleToDpi(2, dpi);
    PenLine(dc, m.left + line_left, m.top + rings, m.left + line_left, m.bottom - rings, style.columnLeft,
            ScaleToDpi(2, dpi));
    const int bar_width = bar_item.right - bar_item.left;
    const int e = style.barOpen3d == 1 ? bar_width - 3 : bar_width - 1;
    if (joint == 1) PenLine(dc, m.left + 1, m.top, m.left + e, m.top, style.back);
    if (joint == 2) PenLine(dc, m.left + 1, m.bottom - 1, m.left + e, m.bottom - 1, style.back);
  }
  if (joint == 2) {
    // The bar item below the popup is outlined on the window that has the bar.
    RECT window_rect{};
    GetWindowRect(window, &window_rect);
    const runtime::ScopedWindowDC window_dc(window);
    const HDC dc = window_dc.Get();
    const RECT i{bar_item.left - window_rect.left, bar_item.top - window_rect.top, bar_item.right - window_rect.left,
                 bar_item.bottom - window_rect.top};
    PenLine(dc, i.left, i.bottom - 1, i.right - 3, i.bottom - 1, style.barOpenFrame);
    PenLine(dc, i.left, i.top, i.left, i.bottom - 1, style.barOpenFrame);
    PenLine(dc, i.right - 3, i.top, i.right - 3, i.bottom - 1, style.barOpenFrame);
    PenLine(dc, i.left + 1, i.top, i.right - 3, i.top, style.barOpenTop);
    PenLine(dc, i.left + 1, i.top + 1, i.right - 3, i.top + 1, style.barOpenTop);
  }
  return 0;
}

void SquarePopupCorners(HWND window, const DRAWITEMSTRUCT& item) {
  const HWND popup = WindowFromDC(item.hDC);
  if (!popup || popup == window || popup == state.lastSquaredPopup) return;
  state.lastSquaredPopup = popup;
  // DwmSetWindowAttribute with DWMWA_WINDOW_CORNER_PREFERENCE (33) = DWMWCP_DONOTROUND (1),
  // which only Windows 11 knows; older systems answer an error, which changes nothing.
  using SetAttribute = HRESULT(WINAPI*)(HWND, DWORD, const void*, DWORD);
  // The library is kept for the life of the process.
  static const auto set_attribute =
      runtime::FindFunction<SetAttribute>(runtime::LoadSystemLibrary(L"dwmapi.dll"), "DwmSetWindowAttribute");
  constexpr DWORD kCornerPreference = 33, kDoNotRound = 1;
  if (set_attribute) set_attribute(popup, kCornerPreference, &kDoNotRound, sizeof kDoNotRound);
}

HWND LastSquaredPopup() { return state.lastSquaredPopup; }

int PaintMenuBarStrip(HWND window, const DRAWITEMSTRUCT& item) {
  if (!IsWindow(window)) return 0;
  const HMENU bar = GetMenu(window);
  if (!bar) return 0;
  const int count = GetMenuItemCount(bar);
  if (count <= 0) return 0;
  const MenuSkinStyle& style = CurrentMenuSkinStyle();
  const HDC dc = item.hDC;
  RECT window_rect{}, first{}, last{};
  GetWindowRect(window, &window_rect);
  GetMenuItemRect(window, bar, 0, &first);
  GetMenuItemRect(window, bar, static_cast<UINT>(count - 1), &last);
  RECT strip{};
  strip.left = first.left - window_rect.left;
  strip.top = first.top - window_rect.top;
  strip.right = (window_rect.right - window_rect.left) - strip.left;
  strip.bottom = last.bottom - window_rect.top;
  FillSolid(dc, strip, style.barBack);

  const runtime::ScopedCurrentObject first_font(dc, OBJ_FONT);
  for (int position = 0; position < count; ++position) {
    RECT i{};
    GetMenuItemRect(window, bar, static_cast<UINT>(position), &i);
    const std::wstring text = runtime::WideFromText(MenuItemTextAt(bar, position));
    SetTextColor(dc, style.barText);
    SelectFont(dc, style.barFont);
    const int h = i.bottom - i.top;
    // Taller than the item on both sides, which centres the text vertically on it.
    RECT place{i.left - window_rect.left + 6, i.top - window_rect.top - (h + 2), i.right - window_rect.left + 6,
               i.bottom - window_rect.top + (h + 2)};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place, DT_SINGLELINE | DT_VCENTER);
  }
  return 0;
}

void ForgetLastFrame() {
  state.lastFrameMenu = nullptr;
  state.lastFrameAction = 0;
}

}  // namespace ekranix::menuskin
