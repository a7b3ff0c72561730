// dpi_window OUTPUT_FILE [NEW_DPI]: builds the settings window (hidden) as Ekranix.exe does,
// as a DPI-aware program, and writes what the system made of it to OUTPUT_FILE, one item a
// line. With NEW_DPI the window is first told, as Windows tells it when it reaches a monitor
// of another DPI, that its DPI is now NEW_DPI, with a suggested rectangle whose client area
// is the window's inner size at that DPI.
//   dpi N                            the display's DPI
//   client WIDTH HEIGHT
//   gadget NUMBER LEFT TOP WIDTH HEIGHT FONT_HEIGHT   (client coordinates; the font's lfHeight)
//   spinarrows LEFT TOP WIDTH HEIGHT
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_state.h"
#include "app/settings_window.h"
#include "runtime/window_objects.h"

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

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 2 || argc > 3) return 2;
  const std::wstring output = argv[1];
  const int new_dpi = argc == 3 ? std::wcstol(argv[2], nullptr, 10) : 0;
  LocalFree(argv);
  SetProcessDPIAware();  // what the program's manifest asks for
  runtime::InitWindowLayer();
  runtime::LoadFontObject(app::BOLD_FONT, "MS Sans Serif", 8, runtime::FONT_BOLD);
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
  std::fprintf(out, "dpi %d\n", GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(nullptr, screen);
  RECT client{};
  GetClientRect(window, &client);
  std::fprintf(out, "client %ld %ld\n", client.right, client.bottom);
  for (int number = 0; number < app::GADGET_COUNT; ++number) {
    const HWND control = GetDlgItem(window, number);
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
