/*
 * Shows known pictures on the screen and reads pixels back so that tests can compare the two.
 * Painting and reading share one top-down 32-bit layout, so rows need no flipping in either
 * direction. A screen capture is copied into a bitmap and goes through the same reader as other
 * bitmaps, while the root window comes from a Unix command as a PNG file. Windows are given time
 * to settle after they appear and after they go, since a capture taken at once could still hold
 * the earlier screen.
 */
#include "screen_pictures.h"

#include <cstdio>
#include <vector>

#include "test_support.h"

namespace ekranix::testing {

namespace {

constexpr wchar_t kClassName[] = L"EkranixPictureWindow";

// The class is registered once per process; a failed attempt leaves the flag false, so the next
// window tries again.
void RegisterPictureClass(WNDPROC procedure) {
  static bool registered = false;
  if (registered) return;
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kClassName;
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  registered = RegisterClassW(&window_class) != 0;
}

}  // namespace

PictureWindow::PictureWindow(const Picture& picture, int left, int top, DWORD style, const wchar_t* title,
                             bool activate)
    : picture_(picture) {
  RegisterPictureClass(Procedure);
  RECT outer{left, top, left + picture.width, top + picture.height};
  // The picture fills the client area; a window with a frame is made larger around it.
  AdjustWindowRectEx(&outer, style, FALSE, WS_EX_TOPMOST);
  window_ = CreateWindowExW(WS_EX_TOPMOST, kClassName, title, style, outer.left, outer.top,
                            outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                            GetModuleHandleW(nullptr), this);
  // On failure handle() stays nullptr, which is how a caller can tell.
  if (!window_) return;
  ShowWindow(window_, activate ? SW_SHOW : SW_SHOWNOACTIVATE);
  if (activate) SetForegroundWindow(window_);
  // Sends WM_PAINT straight to the procedure, so the painting is done before the wait below
  // starts.
  UpdateWindow(window_);
  LetTheScreenSettle();
}

PictureWindow::~PictureWindow() {
  if (window_) DestroyWindow(window_);
  LetTheScreenSettle(100);
}

LRESULT CALLBACK PictureWindow::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    // WM_NCCREATE brings the pointer given to CreateWindowExW; keeping it in the window lets later
    // messages find their object. Until then self is null and painting is left to the default.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  const auto* self = reinterpret_cast<const PictureWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Claims the background is erased, so no other colour flashes up before the picture is painted.
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_PAINT && self) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    const Picture& picture = self->picture_;
    const BITMAPINFO info = TopDownDibInfo(picture.width, picture.height);
    SetDIBitsToDevice(dc, 0, 0, picture.width, picture.height, 0, 0, 0, picture.height, picture.pixels.data(),
                      &info, DIB_RGB_COLORS);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

BITMAPINFO TopDownDibInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // The other fields stay zero, which for biCompression means BI_RGB: no palette or colour masks
  // follow the header.
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  return info;
}

Picture TestPattern(int width, int height) {
  return MakePicture(width, height, [](int x, int y) -> std::uint32_t {
    // Blocks are 32 pixels wide and high. Point (96, 0) gives 3 + 0 = 3 and the plain colour
    // 0xE03090; point (64, 32) gives 2 + 1 = 3 and, XORed with 0x101010, 0xF02080. Each block row
    // thus has its own shade.
    if ((x / 32 + y / 32) % 7 == 3) return 0x00E03090u ^ static_cast<std::uint32_t>((y / 32) * 0x101010);
    // Red repeats after 256 columns and green after 128 rows, while blue climbs one step for every
    // three of x + y.
    const std::uint32_t red = static_cast<std::uint32_t>(x) & 0xFF;
    const std::uint32_t green = static_cast<std::uint32_t>(y * 2) & 0xFF;
    const std::uint32_t blue = static_cast<std::uint32_t>(x + y) / 3 & 0xFF;
    return (red << 16) | (green << 8) | blue;
  });
}

Picture BitmapPixels(HBITMAP bitmap) {
  Picture picture;
  BITMAP described{};
  // GetObjectW also describes pens, brushes and fonts, so the type is checked first.
  if (GetObjectType(bitmap) != OBJ_BITMAP || !GetObjectW(bitmap, sizeof described, &described)) return picture;
  std::vector<std::uint32_t> data(static_cast<std::size_t>(described.bmWidth) * described.bmHeight);
  BITMAPINFO info = TopDownDibInfo(described.bmWidth, described.bmHeight);
  HDC dc = CreateCompatibleDC(nullptr);
  const int rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(described.bmHeight), data.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (rows != described.bmHeight) return picture;
  picture.width = described.bmWidth;
  picture.height = described.bmHeight;
  picture.pixels.reserve(data.size());
  // The top byte carries no colour and may hold anything, so it is cleared to let pixels compare
  // equal.
  for (std::uint32_t p : data) picture.pixels.push_back(p & 0xFFFFFF);
  return picture;
}

Picture ScreenPixels(int left, int top, int width, int height) {
  if (width <= 0 || height <= 0) return Picture();
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  Picture picture;
  if (memory && bitmap) {
    const HGDIOBJ old = SelectObject(memory, bitmap);
    const bool copied = BitBlt(memory, 0, 0, width, height, screen, left, top, SRCCOPY) != FALSE;
    // GetDIBits needs a bitmap that is not selected into a device context, so it is taken out
    // before BitmapPixels reads it.
    SelectObject(memory, old);
    if (copied) picture = BitmapPixels(bitmap);
  }
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return picture;
}

Bytes ReadWholeFileBytes(const std::wstring& path) {
  Bytes bytes;
  std::FILE* file = _wfopen(path.c_str(), L"rb");
  if (!file) return bytes;
  unsigned char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(file);
  return bytes;
}

Picture ImportRootWindow() {
  const std::string unix_file = UnixScratchPath("root") + ".png";
  if (RunUnixShell("import -window root '" + unix_file + "'") != 0) return Picture();
  const std::wstring path = WinePathFromUnix(unix_file);
  const Picture picture = DecodePng(ReadWholeFileBytes(path));
  DeleteFileW(path.c_str());
  return picture;
}

void LetTheScreenSettle(DWORD ms) {
  GdiFlush();
  // The condition is never true, so messages are dispatched for the full time.
  PumpMessagesUntil([] { return false; }, ms);
}

}  // namespace ekranix::testing
