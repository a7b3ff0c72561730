#pragma once
// Pictures for the Windows tests and their helpers: a window that shows a known picture, the
// pixels of a bitmap, what the X server itself says the screen holds, and the header of the
// 32-bit DIBs they are read through.
#include <windows.h>

#include <string>

#include "../../common/image_files.h"

namespace ekranix::testing {

// A topmost window at a screen point painting a picture of the same size in its client
// area, pixel for pixel (borderless by default). Shown on top of the others, activated when
// asked, painted and flushed to the X server when the constructor returns.
class PictureWindow {
 public:
  PictureWindow(const Picture& picture, int left, int top, DWORD style = WS_POPUP, const wchar_t* title = L"",
                bool activate = true);
  PictureWindow(const PictureWindow&) = delete;
  PictureWindow& operator=(const PictureWindow&) = delete;
  ~PictureWindow();
  HWND handle() const { return window_; }
  const Picture& picture() const { return picture_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  Picture picture_;
  HWND window_ = nullptr;
};

// The header of a top-down 32-bit DIB, width x height: top row first, each pixel 0x00RRGGBB
// in memory.
BITMAPINFO TopDownDibInfo(int width, int height);

// A picture with something different in every pixel of a large area: channel ramps and
// flat blocks (smooth enough for JPEG's subsampled colour).
Picture TestPattern(int width, int height);

// The pixels of a bitmap (HBITMAP), top row first; empty when it is no bitmap.
Picture BitmapPixels(HBITMAP bitmap);

// What the screen shows in a rectangle, read through the display's device context (under
// Wine, its own windows above every other X window); empty for an empty rectangle.
Picture ScreenPixels(int left, int top, int width, int height);

// A file's bytes (a Windows path); empty when it cannot be read.
Bytes ReadWholeFileBytes(const std::wstring& path);

// The X root window as `import -window root` writes it, decoded; empty when that failed.
Picture ImportRootWindow();

// Lets Wine hand what its windows painted to the X server.
void LetTheScreenSettle(DWORD ms = 300);

}  // namespace ekranix::testing
