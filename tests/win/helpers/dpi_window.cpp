// dpi_window OUTPUT_FILE [NEW_DPI | unaware]: builds the settings window (hidden) as
// Ekranix.exe does, as a DPI-aware program (with "unaware": as one that is not), and writes
// what the system made of it to OUTPUT_FILE, one item a line. With NEW_DPI the window is first told, as Windows tells it when it reaches a monitor
// of another DPI, that its DPI is now NEW_DPI, with a suggested rectangle whose client area
// is the window's inner size at that DPI.
//   dpi N                            the display's DPI
//   windowdpi N M                    GetDpiForWindow's answer, and the DPI it is laid out for
//   client WIDTH HEIGHT
//   gadget NUMBER LEFT TOP WIDTH HEIGHT FONT_HEIGHT   (client coordinates; the font's lfHeight)
//   spinarrows LEFT TOP WIDTH HEIGHT
//   text NUMBER WIDTH HEIGHT NEED_WIDTH NEED_HEIGHT   for every label, option and check box:
//        what its text needs in its own font (the extent; for an option or a check box the
//        mark, 13 pixels at 96 DPI, and 3 pixels of gap before the text too)
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_state.h"
#include "app/settings_window.h"
#include "windowing/window_objects.h"

using namespace ekranix;

namespace {

void WriteRectangle(std::FILE* out, HWND parent, HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  std::fprintf(out, " %ld %ld %ld %ld", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

long FontHeight(HWND control) {
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  LOGFONTW description{};
  if (!font || !GetObjectW(font, sizeof description, &description)) return 0;
  return description.lfHeight;
}

// A label, an option or a check box: what its text needs in its own font.
bool TextNeed(HWND control, int dpi, SIZE* need) {
  wchar_t class_name[16] = L"";
  GetClassNameW(control, class_name, 16);
  const LONG type = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
  const bool label = lstrcmpiW(class_name, L"Static") == 0;
  const bool mark = lstrcmpiW(class_name, L"Button") == 0 && (type == BS_AUTORADIOBUTTON || type == BS_AUTOCHECKBOX);
  if (!label && !mark) return false;
  wchar_t text[256] = L"";
  const int length = GetWindowTextW(control, text, 256);
  const HDC dc = GetDC(control);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  GetTextExtentPoint32W(dc, text, length, need);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  if (mark) need->cx += MulDiv(13 + 3, dpi, 96);
  return true;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 2 || argc > 3) return 2;
  const std::wstring output = argv[1];
  const bool unaware = argc == 3 && std::wstring(argv[2]) == L"unaware";
  const int new_dpi = argc == 3 && !unaware ? std::wcstol(argv[2], nullptr, 10) : 0;
  LocalFree(argv);
  // What the program's manifest asks for. "unaware": the thread's windows are made DPI
  // unaware, so that the system gives the window a DPI of its own (96) that differs from the
  // display's, as a monitor of another scale would.
  SetProcessDPIAware();
  runtime::InitWindowLayer();
  runtime::LoadFontObject(app::BOLD_FONT, "MS Sans Serif", 8, runtime::FONT_BOLD);
  if (unaware) {
    // The layer takes the system DPI (the display's) for good with its first window.
    runtime::OpenWindowObject(5, 0, 0, 10, 10, "first", runtime::WINDOW_INVISIBLE | WS_CAPTION);
    runtime::CloseWindowObject(5);
    using SetThreadContext = HANDLE(WINAPI*)(HANDLE);
    const auto set_thread = reinterpret_cast<SetThreadContext>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
    if (!set_thread || !set_thread(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1)))) return 3;  // UNAWARE
  }
  app::BuildSettingsWindow();
  const auto window = reinterpret_cast<HWND>(runtime::WindowObjectHandle(app::SETTINGS_WINDOW));
  if (!window) return 1;
  if (new_dpi > 0) {
    // The outer rectangle whose client area is the inner size at the new DPI, where the
    // window is now, as the system suggests it.
    RECT suggested{0, 0, MulDiv(383, new_dpi, 96), MulDiv(276, new_dpi, 96)};
    AdjustWindowRectEx(&suggested, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
    RECT now{};
    GetWindowRect(window, &now);
    OffsetRect(&suggested, now.left - suggested.left, now.top - suggested.top);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(new_dpi, new_dpi), reinterpret_cast<LPARAM>(&suggested));
  }
  std::FILE* out = _wfopen(output.c_str(), L"w");
  if (!out) return 1;
  const HDC screen = GetDC(nullptr);
  const int screen_dpi = GetDeviceCaps(screen, LOGPIXELSY);
  std::fprintf(out, "dpi %d\n", screen_dpi);
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  const auto get_dpi = reinterpret_cast<GetDpiForWindowFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  const int window_dpi = get_dpi ? static_cast<int>(get_dpi(window)) : 0;
  if (get_dpi) std::fprintf(out, "windowdpi %d %d\n", window_dpi, runtime::WindowObjectDpi(app::SETTINGS_WINDOW));
  // What the gadgets are to be laid out for: the new DPI, the window's own, or the display's.
  const int layout_dpi = new_dpi > 0 ? new_dpi : unaware && window_dpi > 0 ? window_dpi : screen_dpi;
  ReleaseDC(nullptr, screen);
  RECT client{};
  GetClientRect(window, &client);
  std::fprintf(out, "client %ld %ld\n", client.right, client.bottom);
  for (int number = 0; number <= app::GADGET_CLIPBOARD; ++number) {
    const HWND control = GetDlgItem(window, number);
    SIZE need{};
    if (control && TextNeed(control, layout_dpi, &need)) {
      RECT rect{};
      GetClientRect(control, &rect);
      std::fprintf(out, "text %d %ld %ld %ld %ld\n", number, rect.right, rect.bottom, need.cx, need.cy);
    }
    if (number >= app::GADGET_COUNT) continue;
    if (!control) continue;
    std::fprintf(out, "gadget%d", number);
    WriteRectangle(out, window, control);
    std::fprintf(out, " %ld\n", FontHeight(control));
    if (number == app::GADGET_QUALITY) {
      std::fprintf(out, "spinarrows");
      WriteRectangle(out, window, GetWindow(control, GW_HWNDNEXT));
      std::fprintf(out, "\n");
    }
  }
  std::fclose(out);
  runtime::CloseAllWindowObjects();
  runtime::FreeAllFontObjects();
  return 0;
}
