// shotkit COMMAND ARG...: what the screenshot scripts need beside ekdriver, as a Windows
// program inside the same Wine session. Output is text on stdout; the exit status is 0 on
// success, 1 when the thing asked for did not happen, 2 for a wrong command line.
//
//   show X Y W H TITLE   shows a captioned window of outer rectangle W x H at (X, Y) with a
//                        known picture in it, makes it the foreground window, prints its
//                        rectangle "left top right bottom" and the foreground check
//                        ("foreground" or "background"), then runs until the window is closed
//   tap COUNT VK [VK...] presses the keys together COUNT times in one SendInput call
//   held MODIFIERS VK    status 0 when another program holds the hotkey (RegisterHotKey of it
//                        is refused), 1 when it is free; MODIFIERS as RegisterHotKey takes them
//   complete FOLDER MS [COUNT]
//                        waits up to MS ms until FOLDER holds at least COUNT files (default 1)
//                        and every one is complete (it can be opened while refusing others
//                        the right to write: its writer has closed it); prints their names,
//                        one a line; status 1 when that did not happen in time
//   closed FILE MS       waits up to MS ms until FILE is complete in the same sense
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

int Held(const Arguments& args) {
  if (args.size() != 2) return 2;
  if (RegisterHotKey(nullptr, 1, static_cast<UINT>(_wtoi(args[0].c_str())), static_cast<UINT>(_wtoi(args[1].c_str())))) {
    UnregisterHotKey(nullptr, 1);
    return 1;
  }
  return 0;
}

// The names of the files in a folder (UTF-8) when there are at least `count` and every one
// is complete; empty otherwise.
std::vector<std::string> CompleteFiles(const std::wstring& folder, size_t count) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  bool all_complete = true;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    HANDLE file = CreateFileW((folder + L"\\" + found.cFileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      all_complete = false;
      break;
    }
    CloseHandle(file);
    char name[MAX_PATH * 3] = "";
    WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, name, sizeof name, nullptr, nullptr);
    names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  if (!all_complete || names.size() < count) names.clear();
  return names;
}

int Complete(const Arguments& args) {
  if (args.size() != 2 && args.size() != 3) return 2;
  const DWORD timeout = static_cast<DWORD>(_wtoi(args[1].c_str()));
  const size_t count = args.size() == 3 ? static_cast<size_t>(_wtoi(args[2].c_str())) : 1;
  const DWORD start = GetTickCount();
  do {
    const std::vector<std::string> names = CompleteFiles(args[0], count);
    if (!names.empty()) {
      for (const std::string& name : names) std::printf("%s\n", name.c_str());
      return 0;
    }
    Sleep(5);
  } while (GetTickCount() - start < timeout);
  return 1;
}

int Closed(const Arguments& args) {
  if (args.size() != 2) return 2;
  const DWORD timeout = static_cast<DWORD>(_wtoi(args[1].c_str()));
  const DWORD start = GetTickCount();
  do {
    HANDLE file = CreateFileW(args[0].c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return 0;
    }
    Sleep(5);
  } while (GetTickCount() - start < timeout);
  return 1;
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
  if (command == L"tap") result = Tap(args);
  if (command == L"held") result = Held(args);
  if (command == L"complete") result = Complete(args);
  if (command == L"closed") result = Closed(args);
  if (result == 2) std::fprintf(stderr, "shotkit: wrong command line (see the top of shotkit.cpp)\n");
  return result;
}
