// key_holder FILE MODIFIERS:VK [MODIFIERS:VK...]: stands in for a program that holds keys
// before Ekranix starts, as Windows' own screen-snipping tool holds PrintScreen. Registers
// each combination (MODIFIERS as RegisterHotKey takes them, decimal: 0 alone, 2 Ctrl,
// 4 Shift; VK decimal, 44 PrintScreen) for its hidden window of class "EkranixKeyHolder",
// under hotkey ids 1, 2, ... in the order given. Then writes "ready" as the first line of
// FILE, and one line "hotkey ID" for each WM_HOTKEY it receives, each line written through
// at once. Runs until its window gets WM_CLOSE. Exit status 1 when a registration was
// refused (nothing is written then), 2 for a wrong command line.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

HANDLE output = INVALID_HANDLE_VALUE;

void WriteLine(const std::string& line) {
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

LRESULT CALLBACK HolderProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_HOTKEY:
      WriteLine("hotkey " + std::to_string(static_cast<int>(wparam)));
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args || count < 3) return 2;
  WNDCLASSW kind{};
  kind.lpfnWndProc = HolderProc;
  kind.hInstance = GetModuleHandleW(nullptr);
  kind.lpszClassName = L"EkranixKeyHolder";
  if (!RegisterClassW(&kind)) return 1;
  const HWND window = CreateWindowExW(0, kind.lpszClassName, L"key holder", WS_POPUP, 0, 0, 10, 10, nullptr,
                                      nullptr, kind.hInstance, nullptr);
  if (!window) return 1;
  for (int i = 2; i < count; ++i) {
    unsigned modifiers = 0, key = 0;
    if (swscanf(args[i], L"%u:%u", &modifiers, &key) != 2) return 2;
    if (!RegisterHotKey(window, i - 1, modifiers, key)) return 1;
  }
  output = CreateFileW(args[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
  if (output == INVALID_HANDLE_VALUE) return 1;
  WriteLine("ready");
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  CloseHandle(output);
  return 0;
}
