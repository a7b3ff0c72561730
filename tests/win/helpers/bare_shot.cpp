// bare_shot FORMAT FOLDER [VK]: the benchmark's yardstick. Takes a whole-screen shot on each
// press of the key VK (default 44, PrintScreen) the way Ekranix.exe does (a display device
// context, BitBlt straight into a 24-bit bottom-up DIB section, here a new one at every
// press) and writes FOLDER\HH_MM_SS.EXT with the same library calls and settings (BMP by
// hand; libjpeg quality 85, the default setting; libpng filter none, level 9), with none of
// the program's layers in between. FORMAT is bmp, jpeg or png. Ends on WM_CLOSE to its
// hidden window of class EkranixBareShot.
#include <windows.h>

#include <share.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>
#include <png.h>

namespace {

// Waits on a hidden window for a hotkey and saves one picture of the screen for each press. main
// fills these two strings before it registers the key, and Shoot reads them on every press. Shoot
// copies the screen into bottom-up BGR rows and hands them to one of three writers with the same
// parameters; it opens and closes the file itself. Everything runs on one thread, so a press
// during a shot waits in the queue.
std::wstring format, folder;

void WriteBmp(std::FILE* file, const unsigned char* rows, int width, int height, int stride) {
  BITMAPFILEHEADER head{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biSizeImage = static_cast<DWORD>(stride) * height;
  head.bfType = 0x4D42;
  // The pixels follow the two headers directly, at 14 + 40 = 54 bytes. The rows need no rework, as
  // a BMP of positive height has the same order and padding as the DIB section.
  head.bfOffBits = sizeof head + sizeof info;
  head.bfSize = head.bfOffBits + info.biSizeImage;
  std::fwrite(&head, sizeof head, 1, file);
  std::fwrite(&info, sizeof info, 1, file);
  std::fwrite(rows, 1, info.biSizeImage, file);
}

void WriteJpeg(std::FILE* file, const unsigned char* rows, int width, int height, int stride) {
  jpeg_compress_struct codec;
  jpeg_error_mgr errors;
  codec.err = jpeg_std_error(&errors);
  jpeg_create_compress(&codec);
  jpeg_stdio_dest(&codec, file);
  codec.image_width = width;
  codec.image_height = height;
  codec.input_components = 3;
  // A libjpeg-turbo extension that takes the blue-first bytes of GDI as they are. It has to be set
  // before jpeg_set_defaults, which chooses its settings by the input colour space.
  codec.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&codec);
  jpeg_set_quality(&codec, 85, FALSE);
  jpeg_start_compress(&codec, TRUE);
  // JPEG wants the top row first, and in a bottom-up picture that is the last one: for a height of
  // 1080 the loop starts at row 1079.
  for (int y = height - 1; y >= 0; --y) {
    JSAMPROW row = const_cast<unsigned char*>(rows + static_cast<size_t>(y) * stride);
    jpeg_write_scanlines(&codec, &row, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
}

void WritePng(std::FILE* file, const unsigned char* rows, int width, int height, int stride) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point. Its structures are then freed, and
  // Shoot still closes the file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return;
  }
  png_init_io(png, file);
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_set_bgr(png);
  png_write_info(png, info);
  for (int y = height - 1; y >= 0; --y) png_write_row(png, rows + static_cast<size_t>(y) * stride);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

void Shoot() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t stamp[16];
  // The name is only as fine as a second, so a second shot within the same one opens the same path
  // and replaces the first.
  swprintf(stamp, 16, L"%02u_%02u_%02u", now.wHour, now.wMinute, now.wSecond);
  const std::wstring extension = format == L"jpeg" ? L".JPEG" : format == L"png" ? L".PNG" : L".BMP";
  const std::wstring path = folder + L"\\" + stamp + extension;

  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  // Rows of a DIB are padded to a multiple of 4 bytes: a width of 1366 needs 4098 and gets 4100.
  const int stride = (3 * width + 3) & ~3;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HDC memory = CreateCompatibleDC(display);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(display, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, section);
  const bool copied = section && bits && BitBlt(memory, 0, 0, width, height, display, 0, 0, SRCCOPY);
  // GDI may hold drawing calls back in a batch, so they are finished here before the bits are read
  // directly from memory.
  GdiFlush();
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteDC(display);
  const auto* rows = static_cast<const unsigned char*>(bits);

  std::FILE* file = copied ? _wfsopen(path.c_str(), L"wb", _SH_DENYWR) : nullptr;
  if (file) {
    if (format == L"jpeg")
      WriteJpeg(file, rows, width, height, stride);
    else if (format == L"png")
      WritePng(file, rows, width, height, stride);
    else
      WriteBmp(file, rows, width, height, stride);
    std::fclose(file);
  }
  // Deleted only after the file is written, since the rows are the section's own memory.
  if (section) DeleteObject(section);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_HOTKEY) Shoot();
  if (message == WM_DESTROY) PostQuitMessage(0);
  // WM_CLOSE is left to the default procedure, which destroys the window. The WM_DESTROY that
  // follows posts the quit message and so ends the loop in main.
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (count != 3 && count != 4) return 2;
  format = args[1];
  folder = args[2];
  const UINT key = count == 4 ? static_cast<UINT>(_wtoi(args[3])) : VK_SNAPSHOT;
  // Must come before any window or screen metric, or Windows could report a scaled screen size
  // instead of the real pixels.
  SetProcessDPIAware();
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = Procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"EkranixBareShot";
  RegisterClassW(&window_class);
  HWND window = CreateWindowW(L"EkranixBareShot", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  if (!window || !RegisterHotKey(window, 0, 0, key)) return 1;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
