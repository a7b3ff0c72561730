// dpi_window OUTPUT_FILE: opens the settings window's shape (inner size 383 x 276, hidden)
// with a few gadgets, as a DPI-aware program like Ekranix.exe, and writes what the system
// made of them to OUTPUT_FILE, one item a line:
//   dpi N
//   client WIDTH HEIGHT
//   NAME LEFT TOP WIDTH HEIGHT      (a control, in client coordinates)
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "runtime/window_objects.h"

using namespace ekranix::runtime;

namespace {

void WriteControl(std::FILE* out, const char* name, HWND parent, HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  std::fprintf(out, "%s %ld %ld %ld %ld\n", name, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 2) return 2;
  const std::wstring output = argv[1];
  LocalFree(argv);
  SetProcessDPIAware();  // what the program's manifest asks for
  InitWindowLayer();
  const auto window = reinterpret_cast<HWND>(
      OpenWindowObject(0, 275, 242, 383, 276, "Настройки Ekranix v1.0", 0x10C80001));
  if (!window) return 1;
  BeginGadgetList(reinterpret_cast<std::intptr_t>(window));
  const auto label = reinterpret_cast<HWND>(CreateLabelGadget(0, 15, 15, 105, 15, "Папка для снимков"));
  const auto edit = reinterpret_cast<HWND>(CreateEditGadget(1, 15, 30, 325, 20, ""));
  const auto spin = reinterpret_cast<HWND>(CreateSpinGadget(8, 265, 105, 40, 20, 1, 100));
  const auto check = reinterpret_cast<HWND>(CreateCheckBoxGadget(9, 25, 250, 215, 15, "Автозагрузка"));
  if (!label || !edit || !spin || !check) return 1;
  std::FILE* out = _wfopen(output.c_str(), L"w");
  if (!out) return 1;
  const HDC screen = GetDC(nullptr);
  std::fprintf(out, "dpi %d\n", GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(nullptr, screen);
  RECT client{};
  GetClientRect(window, &client);
  std::fprintf(out, "client %ld %ld\n", client.right, client.bottom);
  WriteControl(out, "label", window, label);
  WriteControl(out, "edit", window, edit);
  WriteControl(out, "spinbox", window, spin);
  WriteControl(out, "spinarrows", window, GetWindow(spin, GW_HWNDNEXT));
  WriteControl(out, "check", window, check);
  std::fclose(out);
  CloseAllWindowObjects();
  return 0;
}
