#pragma once
// The GDI the skin engine paints with: the owners of the window device contexts and of a
// paint's font (the other GDI owners are runtime/scoped_gdi.h), and the three drawing
// primitives every paint uses (fill, frame, pen line), each of which makes its brush or pen
// for that one use and deletes it. Windows only.
#include <windows.h>


#include "runtime/scoped_gdi.h"
#include "menuskin/skin_style.h"

namespace ekranix::menuskin {

// GetDC -> ReleaseDC with the same window (null: the screen).
class ScopedGetDC {
 public:
  explicit ScopedGetDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~ScopedGetDC() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  ScopedGetDC(const ScopedGetDC&) = delete;
  ScopedGetDC& operator=(const ScopedGetDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// GetWindowDC -> ReleaseDC with the same window (null: the whole screen).
class ScopedWindowDC {
 public:
  explicit ScopedWindowDC(HWND window) : window_(window), dc_(GetWindowDC(window)) {}
  ~ScopedWindowDC() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  ScopedWindowDC(const ScopedWindowDC&) = delete;
  ScopedWindowDC& operator=(const ScopedWindowDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// The font of a device context during a paint: Select may be called any number of times,
// and the font the context had at the start is put back at the end.
class ScopedDCFont {
 public:
  explicit ScopedDCFont(HDC dc) : dc_(dc), original_(GetCurrentObject(dc, OBJ_FONT)) {}
  ~ScopedDCFont() {
    if (original_) SelectObject(dc_, original_);
  }
  ScopedDCFont(const ScopedDCFont&) = delete;
  ScopedDCFont& operator=(const ScopedDCFont&) = delete;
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
