// shotkit COMMAND ARG...: what the screenshot scripts need beside ekdriver, as a Windows
// program inside the same Wine session. Output is text on stdout; the exit status is 0 on
// success, 1 when the thing asked for did not happen, 2 for a wrong command line.
//
//   show X Y W H TITLE   shows a captioned window of outer rectangle W x H at (X, Y) with a
//                        known picture in it, makes it the foreground window, prints its
//                        rectangle "left top right bottom" and the foreground check
//                        ("foreground" or "background"), then runs until the window is closed
//   gadget CLASS ID      prints the screen point at the centre of the control ID in the
//                        top-level window of class CLASS: "x y"
//   tap COUNT VK [VK...] presses the keys together COUNT times in one SendInput call
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "screen_pictures.h"

namespace {

using Arguments = std::vector<std::wstring>;

int Show(const Arguments& args) {
  if (args.size() != 5) return 2;
  const int x = _wtoi(args[0].c_str()), y = _wtoi(args[1].c_str());
  const int width = _wtoi(args[2].c_str()), height = _wtoi(args[3].c_str());
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_TOPMOST);
  const int inner_width = width - (frame.right - frame.left), inner_height = height - (frame.bottom - frame.top);
  if (inner_width <= 0 || inner_height <= 0) return 2;
  const ekranix::testing::PictureWindow shown(ekranix::testing::TestPattern(inner_width, inner_height), x - frame.left,
                                              y - frame.top, WS_OVERLAPPEDWINDOW | WS_VISIBLE, args[4].c_str());
  if (!shown.handle()) return 1;
  RECT rect{};
  GetWindowRect(shown.handle(), &rect);
  std::printf("%ld %ld %ld %ld %s\n", rect.left, rect.top, rect.right, rect.bottom,
              GetForegroundWindow() == shown.handle() ? "foreground" : "background");
  std::fflush(stdout);
  MSG message;
  while (IsWindow(shown.handle()) && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

int Gadget(const Arguments& args) {
  if (args.size() != 2) return 2;
  const HWND top = FindWindowW(args[0].c_str(), nullptr);
  const HWND control = top ? GetDlgItem(top, _wtoi(args[1].c_str())) : nullptr;
  if (!control) return 1;
  RECT rect{};
  GetWindowRect(control, &rect);
  std::printf("%ld %ld\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  return 0;
}

int Tap(const Arguments& args) {
  if (args.size() < 2) return 2;
  const int count = _wtoi(args[0].c_str());
  std::vector<INPUT> inputs;
  for (int n = 0; n < count; ++n) {
    for (size_t i = 1; i < args.size(); ++i) {
      INPUT down{};
      down.type = INPUT_KEYBOARD;
      down.ki.wVk = static_cast<WORD>(_wtoi(args[i].c_str()));
      inputs.push_back(down);
    }
    for (size_t i = args.size() - 1; i >= 1; --i) {
      INPUT up{};
      up.type = INPUT_KEYBOARD;
      up.ki.wVk = static_cast<WORD>(_wtoi(args[i].c_str()));
      up.ki.dwFlags = KEYEVENTF_KEYUP;
      inputs.push_back(up);
    }
  }
  const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  return sent == inputs.size() ? 0 : 1;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv || count < 2) return 2;
  const std::wstring command = argv[1];
  const Arguments args(argv + 2, argv + count);
  LocalFree(argv);
  int result = 2;
  if (command == L"show") result = Show(args);
  if (command == L"gadget") result = Gadget(args);
  if (command == L"tap") result = Tap(args);
  if (result == 2) std::fprintf(stderr, "shotkit: wrong command line (see the top of shotkit.cpp)\n");
  return result;
}
