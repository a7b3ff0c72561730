#pragma once
// What the menu skin tests and the dpi_menu helper share: the engine started as the program
// starts it, menus built from tables, a window to receive menu messages, a memory device
// context over a 32-bit DIB section pre-filled with a sentinel, whose pixels are read back
// as 0x00RRGGBB, and a window's picture read through one. Free of the test framework, so
// that a helper program can use it too.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "imaging/image_objects.h"
#include "menuskin/menu_registration_win.h"
#include "menuskin/skin_style.h"
#include "screen_pictures.h"

namespace ekranix::testing {

// A COLORREF as a pixel reads: 0x00RRGGBB.
inline std::uint32_t Px(COLORREF colour) {
  return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}
inline std::uint32_t Px(int r, int g, int b) { return Px(RGB(r, g, b)); }

// The image layer and the engine, once per test program, as at the program's start.
inline void StartMenuSkinEngine() {
  static bool started = false;
  if (!started) {
    imaging::InitImageObjects();
    imaging::InitDrawing();
    started = true;
  }
  menuskin::MenuSkinInit();
}

// A memory device context on a top-down 32-bit DIB section filled with the sentinel.
class Canvas {
 public:
  Canvas(int width, int height, std::uint32_t sentinel = 0x5A3C1E) : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(nullptr);
    const BITMAPINFO info = TopDownDibInfo(width, height);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<std::uint32_t*>(bits);
    previous_ = SelectObject(dc_, bitmap_);
    for (int i = 0; i < width * height; ++i) bits_[i] = sentinel;
  }
  ~Canvas() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  std::uint32_t at(int x, int y) const {
    GdiFlush();
    return bits_[static_cast<size_t>(y) * width_ + x] & 0xFFFFFF;
  }
  // Every pixel as at() reads it, top row first.
  std::vector<std::uint32_t> pixels() const {
    GdiFlush();
    std::vector<std::uint32_t> all(bits_, bits_ + static_cast<size_t>(width_) * height_);
    for (std::uint32_t& pixel : all) pixel &= 0xFFFFFF;
    return all;
  }

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  std::uint32_t* bits_ = nullptr;
};

// The smallest rectangle (right and bottom outside) holding every pixel of `area` for which
// is_ink holds; empty (left == right) when there is none.
template <typename Image, typename Predicate>
RECT InkBox(const Image& image, const RECT& area, Predicate is_ink) {
  RECT box{area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (is_ink(image.at(x, y))) {
        if (x < box.left) box.left = x;
        if (y < box.top) box.top = y;
        if (x + 1 > box.right) box.right = x + 1;
        if (y + 1 > box.bottom) box.bottom = y + 1;
      }
  if (box.left >= box.right) return RECT{0, 0, 0, 0};
  return box;
}

inline bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// How many pixels of `area` outside `except` differ from what expected(x, y) gives; the
// first few are reported.
template <typename Image, typename Expected>
int CountWrongPixels(const Image& image, const RECT& area, Expected expected, const RECT& except = RECT{0, 0, 0, 0},
                     std::string* first = nullptr) {
  int wrong = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      if (Inside(except, x, y)) continue;
      const std::uint32_t want = expected(x, y), got = image.at(x, y);
      if (want != got) {
        if (first && wrong < 4) {
          char text[96];
          snprintf(text, sizeof text, "(%d,%d) is %06x, not %06x; ", x, y, static_cast<unsigned>(got),
                   static_cast<unsigned>(want));
          *first += text;
        }
        ++wrong;
      }
    }
  return wrong;
}

// One item of a test menu. A non-empty `items` makes a submenu.
struct TestItem {
  UINT type;  // MF_STRING, MF_SEPARATOR, MF_POPUP (submenu), with state flags such as MF_CHECKED
  UINT id;
  std::wstring text;
};

inline HMENU BuildMenu(const std::vector<TestItem>& items, bool bar = false) {
  const HMENU menu = bar ? CreateMenu() : CreatePopupMenu();
  for (const TestItem& item : items)
    AppendMenuW(menu, item.type, item.id, item.type & MF_SEPARATOR ? nullptr : item.text.c_str());
  return menu;
}

// The type bits (MFT_...) and the text of the item at a position.
struct ItemTypeAndText {
  UINT type = 0;
  std::wstring text;
  ULONG_PTR data = 0;
  HMENU submenu = nullptr;
};
inline ItemTypeAndText ReadItem(HMENU menu, UINT item, BOOL by_position = TRUE) {
  wchar_t buffer[256] = {};
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_DATA | MIIM_SUBMENU;
  info.dwTypeData = buffer;
  info.cch = 255;
  ItemTypeAndText result;
  if (!GetMenuItemInfoW(menu, item, by_position, &info)) return result;
  result.type = info.fType;
  result.text = buffer;
  result.data = info.dwItemData;
  result.submenu = info.hSubMenu;
  return result;
}

// A size x size icon (16 x 16 unless told) of one colour, opaque everywhere; the caller
// destroys it.
inline HICON SolidIcon(COLORREF colour, int size = 16) {
  HDC screen = GetDC(nullptr);
  HBITMAP colour_bitmap = CreateCompatibleBitmap(screen, size, size);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ previous = SelectObject(dc, colour_bitmap);
  HBRUSH brush = CreateSolidBrush(colour);
  RECT all{0, 0, size, size};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  SelectObject(dc, previous);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  const std::vector<BYTE> mask_bits(static_cast<size_t>((size + 15) / 16 * 2 * size), 0);  // all 0: opaque
  HBITMAP mask = CreateBitmap(size, size, 1, 1, mask_bits.data());
  ICONINFO info{TRUE, 0, 0, mask, colour_bitmap};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(colour_bitmap);
  return icon;
}

// The extent of `text` in `font` on the device context of `window` (the screen's when none).
inline SIZE TextExtent(menuskin::FontHandle font, const std::wstring& text, HWND window = nullptr) {
  HDC dc = GetDC(window);
  HGDIOBJ previous = SelectObject(dc, static_cast<HFONT>(font));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, previous);
  ReleaseDC(window, dc);
  return size;
}

// A top-level window whose procedure hands every message to the engine first. With
// WS_VISIBLE it is shown without being activated (an active window makes Wine wait for the
// window manager when it goes away; there is none on the test display).
class EngineWindow {
 public:
  EngineWindow(WNDPROC procedure = DefaultProcedure, HMENU bar = nullptr, DWORD style = WS_POPUP) {
    static int serial = 0;
    class_name_ = L"EkranixMenuSkinTest" + std::to_wstring(++serial);
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = class_name_.c_str();
    window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    RegisterClassW(&window_class);
    window_ = CreateWindowExW(0, class_name_.c_str(), L"\x041C\x0435\x043D\x044E", style & ~WS_VISIBLE, 200, 150,
                              400, 300, nullptr, bar, GetModuleHandleW(nullptr), nullptr);
    if (window_ && (style & WS_VISIBLE))
      SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  ~EngineWindow() {
    if (window_) DestroyWindow(window_);
    UnregisterClassW(class_name_.c_str(), GetModuleHandleW(nullptr));
  }
  EngineWindow(const EngineWindow&) = delete;
  EngineWindow& operator=(const EngineWindow&) = delete;
  HWND get() const { return window_; }

  static LRESULT CALLBACK DefaultProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    menuskin::MenuSkinWindowProc(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
  }

 private:
  std::wstring class_name_;
  HWND window_ = nullptr;
};

// The pixels of a window's whole rectangle as its window device context holds them.
class WindowPicture {
 public:
  explicit WindowPicture(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    width_ = rect.right - rect.left;
    height_ = rect.bottom - rect.top;
    const Canvas canvas(width_, height_, 0);  // what BitBlt leaves untouched reads as black
    HDC source = GetWindowDC(window);
    BitBlt(canvas.dc(), 0, 0, width_, height_, source, 0, 0, SRCCOPY);
    ReleaseDC(window, source);
    pixels_ = canvas.pixels();
  }
  int width() const { return width_; }
  int height() const { return height_; }
  std::uint32_t at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace ekranix::testing
