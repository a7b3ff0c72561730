// process_path MARKER|-: asks ProcessPathOfWindow for a window of its own. With a marker
// file named, the program-end callback is set and writes that file when it runs.
// Exit code 3: the call returned (the process-status library was there); 0: the program
// was ended by the layer.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "integration/registry_win.h"

namespace {

std::wstring marker;

void WriteMarker() {
  const HANDLE file = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return 2;
  const std::wstring argument = argc >= 2 ? argv[1] : L"";
  LocalFree(argv);
  if (argument.empty()) return 2;
  const HWND window = CreateWindowExW(0, L"Static", L"process_path", 0, 0, 0, 10, 10, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
  if (!window) return 2;
  if (argument != L"-") {
    marker = argument;
    ekranix::integration::SetProgramEndCallback(WriteMarker);
  }
  const std::wstring path = ekranix::integration::ProcessPathOfWindow(window);
  DestroyWindow(window);
  return path.empty() ? 4 : 3;
}
