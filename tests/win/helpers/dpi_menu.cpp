// dpi_menu OUTPUT_FILE: opens the program's tray menu, in "Офис XP" with icons, through the
// system's own menu loop, as a DPI-aware program like Ekranix.exe, and writes what the skin
// engine made of it at the DPI the program started with, one item a line:
//   dpi N                       the display's DPI
//   menudpi N                   the DPI the engine took when the menu opened
//   text WIDTH HEIGHT           the extent of "Папка снимков" in the engine's item font
//   measure ID WIDTH HEIGHT     every item the system had measured
//   column N                    the icon column's width on the folder item's second row
//   iconsize N                  the icon size the engine chose for the folder item
//   iconink LEFT TOP RIGHT BOTTOM    where the folder item's column holds other than the column
//   nativeink LEFT TOP RIGHT BOTTOM  the same for the icon's own drawing at that size, where
//                               the engine places it
//   iconwrong N                 pixels of the column that differ from that drawing
//   stretchedwrong N            the same against the 16-pixel icon stretched to that size
// Positions are those of the popup window's picture.
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "../menu_skin_support.h"
#include "app/menu_style.h"
#include "app/tray_menu.h"
#include "embedded_icons.h"
#include "imaging/image_objects.h"
#include "menuskin/item_rules.h"
#include "menuskin/menu_registration_win.h"
#include "menuskin/skin_style.h"
#include "windowing/popup_menus.h"

using namespace ekranix;
using namespace ekranix::testing;

namespace {

constexpr UINT_PTR kSafetyTimer = 99;
constexpr COLORREF kColumn = RGB(230, 225, 209);  // the column of "Офис XP"

struct Recorded {
  std::map<UINT, MEASUREITEMSTRUCT> measured;
  DRAWITEMSTRUCT folder{};  // the folder item's draw, as the system sent it
  bool drew_folder = false;
  HWND popup = nullptr;
  std::unique_ptr<WindowPicture> picture;  // the popup window's
  POINT client_origin{};                   // the client area's top-left corner in the picture
};
Recorded recorded;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DRAWITEMSTRUCT before{};
  if (message == WM_DRAWITEM) before = *reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
  menuskin::MenuSkinWindowProc(window, message, wparam, lparam);
  switch (message) {
    case WM_MEASUREITEM: {
      const auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
      recorded.measured[measure->itemID] = *measure;
      return TRUE;
    }
    case WM_DRAWITEM:
      if (before.itemID == static_cast<UINT>(app::MENU_FOLDER) && before.itemAction == ODA_DRAWENTIRE) {
        recorded.folder = before;
        recorded.drew_folder = true;
      }
      return TRUE;
    case WM_ENTERIDLE:
      if (wparam == MSGF_MENU && lparam && !recorded.popup && recorded.drew_folder) {
        recorded.popup = reinterpret_cast<HWND>(lparam);
        recorded.picture = std::make_unique<WindowPicture>(recorded.popup);
        RECT outer{};
        GetWindowRect(recorded.popup, &outer);
        POINT origin{0, 0};
        ClientToScreen(recorded.popup, &origin);
        recorded.client_origin = POINT{origin.x - outer.left, origin.y - outer.top};
        PostMessageW(window, WM_CANCELMODE, 0, 0);
      }
      return 0;
    case WM_TIMER:
      if (wparam == kSafetyTimer) EndMenu();
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

bool NotColumn(std::uint32_t pixel) { return pixel != Px(kColumn); }

// The popup's picture as it would be with `icon` drawn at (x, y), `size` by `size`, on the
// column colour; only the pixels of the folder item's column are compared with it.
std::unique_ptr<Canvas> Expected(HICON icon, int x, int y, int size) {
  auto canvas = std::make_unique<Canvas>(recorded.picture->width(), recorded.picture->height());
  HBRUSH brush = CreateSolidBrush(kColumn);
  RECT all{0, 0, canvas->width(), canvas->height()};
  FillRect(canvas->dc(), &all, brush);
  DeleteObject(brush);
  DrawIconEx(canvas->dc(), x, y, icon, size, size, 0, nullptr, DI_NORMAL);
  return canvas;
}

// How many pixels of the area the popup's picture has other than `expected`.
int Wrong(const Canvas& expected, const RECT& area) {
  return CountWrongPixels(expected, area, [](int x, int y) { return recorded.picture->at(x, y); });
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 2) return 2;
  const std::wstring output = argv[1];
  LocalFree(argv);
  SetProcessDPIAware();  // what the program's manifest asks for

  StartMenuSkinEngine();
  app::LoadMenuIcons();
  app::BuildTrayMenu();
  app::ApplyMenuStyle(2, 1);  // "Офис XP", skin style 1, with icons

  const EngineWindow owner(Procedure);
  const HWND window = owner.get();
  if (!window) return 1;
  SetTimer(window, kSafetyTimer, 20000, nullptr);  // a menu that never idles is closed
  const HMENU menu = reinterpret_cast<HMENU>(runtime::MenuObjectHandle(app::TRAY_MENU));
  SetCursorPos(300, 200);
  SetForegroundWindow(window);
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, 300, 200, 0, window, nullptr);
  KillTimer(window, kSafetyTimer);
  if (!recorded.popup) return 1;

  std::FILE* out = _wfopen(output.c_str(), L"w");
  if (!out) return 1;
  const int dpi = menuskin::SystemDpi();
  const int menu_dpi = menuskin::MenuSkinDpi();
  std::fprintf(out, "dpi %d\nmenudpi %d\n", dpi, menu_dpi);
  const SIZE text = TextExtent(menuskin::ItemFontAtMenuDpi(),
                               L"\x041F\x0430\x043F\x043A\x0430 \x0441\x043D\x0438\x043C\x043A\x043E\x0432");
  std::fprintf(out, "text %ld %ld\n", text.cx, text.cy);
  for (const auto& [id, measure] : recorded.measured)
    std::fprintf(out, "measure %d %u %u\n", static_cast<int>(id), measure.itemWidth, measure.itemHeight);

  // The folder item in the picture's coordinates.
  const RECT item{recorded.folder.rcItem.left + recorded.client_origin.x,
                  recorded.folder.rcItem.top + recorded.client_origin.y,
                  recorded.folder.rcItem.right + recorded.client_origin.x,
                  recorded.folder.rcItem.bottom + recorded.client_origin.y};
  int column = 0;
  while (item.left + column < recorded.picture->width() &&
         !NotColumn(recorded.picture->at(item.left + column, item.top + 1)))
    ++column;
  std::fprintf(out, "column %d\n", column);

  const menuskin::MenuSkinStyle& style = menuskin::CurrentMenuSkinStyle();
  const int column_at_dpi = menuskin::ScaleToDpi(style.columnWidth, menu_dpi);
  const int text_left = item.left + column_at_dpi + menuskin::ScaleToDpi(4, menu_dpi);
  const menuskin::IconPlacement place =
      menuskin::PlaceItemIconAtDpi(style.iconMode, style.columnWidth, item.bottom - item.top, text_left, item.top,
                                   item.left, column_at_dpi, menu_dpi);
  std::fprintf(out, "iconsize %d\n", place.size);
  const RECT area{item.left, item.top, item.left + column_at_dpi, item.bottom};
  const RECT ink = InkBox(*recorded.picture, area, NotColumn);
  std::fprintf(out, "iconink %ld %ld %ld %ld\n", ink.left, ink.top, ink.right, ink.bottom);

  const HICON sixteen = reinterpret_cast<HICON>(imaging::ImageObjectHandle(app::FOLDER_ICON_IMAGE));
  HICON native = sixteen;
  for (int i = 0; i < 3; ++i)
    if (resources::kLargerIconSizes[i] == place.size)
      native = reinterpret_cast<HICON>(imaging::ImageObjectHandle(app::MENU_ICON_DRAWING_IMAGE_FIRST + 3 + i));
  const std::unique_ptr<Canvas> expected = Expected(native, place.x, place.y, place.size);
  const RECT native_ink = InkBox(*expected, area, NotColumn);
  std::fprintf(out, "nativeink %ld %ld %ld %ld\n", native_ink.left, native_ink.top, native_ink.right,
               native_ink.bottom);
  std::fprintf(out, "iconwrong %d\n", Wrong(*expected, area));
  std::fprintf(out, "stretchedwrong %d\n", Wrong(*Expected(sixteen, place.x, place.y, place.size), area));
  std::fclose(out);
  return 0;
}
