#pragma once
// The GDI the skin engine paints with: one owner type per acquire/release pair, and the
// three drawing primitives every paint uses (fill, frame, pen line), each of which makes
// its brush or pen for that one use and deletes it. Windows only.
#include <windows.h>

#include <utility>

#include "menuskin/skin_style.h"

namespace ekranix::menuskin {

// CreateCompatibleDC -> DeleteDC.
class UniqueCompatibleDC {
 public:
  explicit UniqueCompatibleDC(HDC compatible_with) : dc_(CreateCompatibleDC(compatible_with)) {}
  ~UniqueCompatibleDC() {
    if (dc_) DeleteDC(dc_);
  }
  UniqueCompatibleDC(UniqueCompatibleDC&& other) noexcept : dc_(std::exchange(other.dc_, nullptr)) {}
  UniqueCompatibleDC(const UniqueCompatibleDC&) = delete;
  UniqueCompatibleDC& operator=(const UniqueCompatibleDC&) = delete;
  UniqueCompatibleDC& operator=(UniqueCompatibleDC&&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// GetDC -> ReleaseDC with the same window (null: the screen).
class UniqueGetDC {
 public:
  explicit UniqueGetDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~UniqueGetDC() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  UniqueGetDC(const UniqueGetDC&) = delete;
  UniqueGetDC& operator=(const UniqueGetDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// GetWindowDC -> ReleaseDC with the same window (null: the whole screen).
class UniqueWindowDC {
 public:
  explicit UniqueWindowDC(HWND window) : window_(window), dc_(GetWindowDC(window)) {}
  ~UniqueWindowDC() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  UniqueWindowDC(const UniqueWindowDC&) = delete;
  UniqueWindowDC& operator=(const UniqueWindowDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// SelectObject -> selecting the previous object back into the same device context. A null
// device context or object selects nothing.
class UniqueSelection {
 public:
  UniqueSelection(HDC dc, HGDIOBJ object)
      : dc_(dc), previous_(dc && object ? SelectObject(dc, object) : nullptr) {}
  ~UniqueSelection() {
    if (previous_) SelectObject(dc_, previous_);
  }
  UniqueSelection(const UniqueSelection&) = delete;
  UniqueSelection& operator=(const UniqueSelection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// CreateSolidBrush / CreatePen -> DeleteObject.
template <typename Handle>
class UniqueGdiObject {
 public:
  explicit UniqueGdiObject(Handle handle) : handle_(handle) {}
  ~UniqueGdiObject() {
    if (handle_) DeleteObject(handle_);
  }
  UniqueGdiObject(UniqueGdiObject&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  UniqueGdiObject(const UniqueGdiObject&) = delete;
  UniqueGdiObject& operator=(const UniqueGdiObject&) = delete;
  UniqueGdiObject& operator=(UniqueGdiObject&&) = delete;
  Handle get() const { return handle_; }

 private:
  Handle handle_;
};
using UniqueBrush = UniqueGdiObject<HBRUSH>;
using UniquePen = UniqueGdiObject<HPEN>;

// The font of a device context during a paint: Select may be called any number of times,
// and the font the context had at the start is put back at the end.
class FontScope {
 public:
  explicit FontScope(HDC dc) : dc_(dc), original_(GetCurrentObject(dc, OBJ_FONT)) {}
  ~FontScope() {
    if (original_) SelectObject(dc_, original_);
  }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;
  void Select(FontHandle font) {
    if (font) SelectObject(dc_, static_cast<HFONT>(font));
  }

 private:
  HDC dc_;
  HGDIOBJ original_;
};

// Fills the rectangle (right and bottom edges outside) with a solid brush; nothing for
// NO_COLOUR.
void FillSolid(HDC dc, const RECT& rect, Colour colour);
// A one-pixel outline of the rectangle with a solid brush; nothing for NO_COLOUR.
void FrameSolid(HDC dc, const RECT& rect, Colour colour);
// A solid pen line from (x1, y1) to (x2, y2), the end point not painted, with R2_COPYPEN.
// The context's pen, raster operation and current position are as before afterwards.
void PenLine(HDC dc, int x1, int y1, int x2, int y2, Colour colour, int width = 1);

}  // namespace ekranix::menuskin
