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

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>
#include <map>
#include <memory>
#include <string>

#include "app/menu_style.h"
#include "app/tray_menu.h"
#include "embedded_icons.h"
#include "imaging/image_objects.h"
#include "menuskin/item_rules.h"
#include "menuskin/menu_registration.h"
#include "menuskin/skin_style.h"
#include "runtime/popup_menus.h"

using namespace ekranix;

namespace {

constexpr UINT_PTR kSafetyTimer = 99;
constexpr COLORREF kColumn = RGB(230, 225, 209);  // the column of "Офис XP"

struct Recorded {
  std::map<UINT, MEASUREITEMSTRUCT> measured;
  DRAWITEMSTRUCT folder{};  // the folder item's draw, as the system sent it
  bool drew_folder = false;
  HWND popup = nullptr;
  std::vector<std::uint32_t> pixels;  // the popup window's picture, 0x00RRGGBB
  int width = 0, height = 0;
  POINT client_origin{};  // the client area's top-left corner in the picture
};
Recorded recorded;

std::uint32_t Px(COLORREF colour) {
  return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// A memory device context on a top-down 32-bit DIB section.
class DibCanvas {
 public:
  DibCanvas(int width, int height) : width_(width) {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<std::uint32_t*>(bits);
    previous_ = SelectObject(dc_, bitmap_);
  }
  ~DibCanvas() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;
  HDC dc() const { return dc_; }
  std::uint32_t at(int x, int y) const {
    GdiFlush();
    return bits_[static_cast<size_t>(y) * width_ + x] & 0xFFFFFF;
  }

 private:
  int width_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  std::uint32_t* bits_ = nullptr;
};

// The whole window as its window device context holds it.
std::vector<std::uint32_t> Picture(HWND window, int* width, int* height) {
  RECT rect{};
  GetWindowRect(window, &rect);
  *width = rect.right - rect.left;
  *height = rect.bottom - rect.top;
  std::vector<std::uint32_t> pixels(static_cast<size_t>(*width) * *height);
  HDC source = GetWindowDC(window);
  DibCanvas canvas(*width, *height);
  BitBlt(canvas.dc(), 0, 0, *width, *height, source, 0, 0, SRCCOPY);
  ReleaseDC(window, source);
  for (int y = 0; y < *height; ++y)
    for (int x = 0; x < *width; ++x) pixels[static_cast<size_t>(y) * *width + x] = canvas.at(x, y);
  return pixels;
}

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
        recorded.pixels = Picture(recorded.popup, &recorded.width, &recorded.height);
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

// The smallest box of the area (right and bottom outside) whose pixels are not the column's.
RECT InkBox(const std::vector<std::uint32_t>& pixels, int width, const RECT& area) {
  RECT box{area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (pixels[static_cast<size_t>(y) * width + x] != Px(kColumn)) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  if (box.left >= box.right) return RECT{0, 0, 0, 0};
  return box;
}

// The area's pixels with `icon` drawn at (x, y), `size` by `size`, over the column colour.
std::vector<std::uint32_t> Expected(const RECT& area, HICON icon, int x, int y, int size) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  DibCanvas canvas(width, height);
  HBRUSH brush = CreateSolidBrush(kColumn);
  RECT all{0, 0, width, height};
  FillRect(canvas.dc(), &all, brush);
  DeleteObject(brush);
  DrawIconEx(canvas.dc(), x - area.left, y - area.top, icon, size, size, 0, nullptr, DI_NORMAL);
  std::vector<std::uint32_t> pixels(static_cast<size_t>(recorded.width) * recorded.height, Px(kColumn));
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px)
      pixels[static_cast<size_t>(py + area.top) * recorded.width + px + area.left] = canvas.at(px, py);
  return pixels;
}

int Wrong(const std::vector<std::uint32_t>& expected, const RECT& area) {
  int wrong = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const size_t i = static_cast<size_t>(y) * recorded.width + x;
      wrong += expected[i] != recorded.pixels[i];
    }
  return wrong;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 2) return 2;
  const std::wstring output = argv[1];
  LocalFree(argv);
  SetProcessDPIAware();  // what the program's manifest asks for

  imaging::InitImageObjects();
  imaging::InitDrawing();
  menuskin::MenuSkinInit();
  app::LoadMenuIcons();
  app::BuildTrayMenu();
  app::ApplyMenuStyle(2, 1);  // "Офис XP", skin style 1, with icons

  WNDCLASSW window_class{};
  window_class.lpfnWndProc = Procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"EkranixDpiMenu";
  RegisterClassW(&window_class);
  const HWND window = CreateWindowExW(0, window_class.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      window_class.hInstance, nullptr);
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
  {
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, static_cast<HFONT>(menuskin::ItemFontAtMenuDpi()));
    const wchar_t text[] = L"\x041F\x0430\x043F\x043A\x0430 \x0441\x043D\x0438\x043C\x043A\x043E\x0432";
    SIZE size{};
    GetTextExtentPoint32W(screen, text, static_cast<int>(wcslen(text)), &size);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    std::fprintf(out, "text %ld %ld\n", size.cx, size.cy);
  }
  for (const auto& [id, measure] : recorded.measured)
    std::fprintf(out, "measure %d %u %u\n", static_cast<int>(id), measure.itemWidth, measure.itemHeight);

  // The folder item in the picture's coordinates.
  const RECT item{recorded.folder.rcItem.left + recorded.client_origin.x,
                  recorded.folder.rcItem.top + recorded.client_origin.y,
                  recorded.folder.rcItem.right + recorded.client_origin.x,
                  recorded.folder.rcItem.bottom + recorded.client_origin.y};
  int column = 0;
  while (item.left + column < recorded.width &&
         recorded.pixels[static_cast<size_t>(item.top + 1) * recorded.width + item.left + column] == Px(kColumn))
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
  const RECT ink = InkBox(recorded.pixels, recorded.width, area);
  std::fprintf(out, "iconink %ld %ld %ld %ld\n", ink.left, ink.top, ink.right, ink.bottom);

  const HICON sixteen = reinterpret_cast<HICON>(imaging::ImageObjectHandle(app::FOLDER_ICON_IMAGE));
  HICON native = sixteen;
  for (int i = 0; i < 3; ++i)
    if (resources::kLargerIconSizes[i] == place.size)
      native = reinterpret_cast<HICON>(imaging::ImageObjectHandle(app::MENU_ICON_DRAWING_IMAGE_FIRST + 3 + i));
  const std::vector<std::uint32_t> expected = Expected(area, native, place.x, place.y, place.size);
  const RECT native_ink = InkBox(expected, recorded.width, area);
  std::fprintf(out, "nativeink %ld %ld %ld %ld\n", native_ink.left, native_ink.top, native_ink.right,
               native_ink.bottom);
  std::fprintf(out, "iconwrong %d\n", Wrong(expected, area));
  std::fprintf(out, "stretchedwrong %d\n", Wrong(Expected(area, sixteen, place.x, place.y, place.size), area));
  std::fclose(out);
  DestroyWindow(window);
  return 0;
}
