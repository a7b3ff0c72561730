// Ekranix.exe's window 0 and its gadgets, and the input state of its thread.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "app/settings_window.h"
#include "driver.h"

namespace ekdriver {
namespace {

struct AppWindow {
  HWND window;
  DWORD pid;
  bool visible;
  int gadgets;
};

BOOL CALLBACK CollectAppWindows(HWND window, LPARAM context) {
  wchar_t class_name[32] = L"";
  GetClassNameW(window, class_name, 32);
  if (std::wcscmp(class_name, L"WindowClass_0") != 0) return TRUE;
  AppWindow found{window, 0, IsWindowVisible(window) != FALSE, 0};
  GetWindowThreadProcessId(window, &found.pid);
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++found.gadgets;
  reinterpret_cast<std::vector<AppWindow>*>(context)->push_back(found);
  return TRUE;
}

std::vector<AppWindow> AppWindows() {
  std::vector<AppWindow> windows;
  EnumWindows(CollectAppWindows, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

HWND ChildOf(const Arguments& args) {
  unsigned long long id = 0;
  if (args.size() != 2 || !ParseNumber(args[1], &id)) return nullptr;
  const HWND window = FindNamedWindow(args[0]);
  return window ? GetDlgItem(window, static_cast<int>(id)) : nullptr;
}

// What the system knows of the input state of the named window's thread.
bool GuiThreadOf(const std::wstring& name, HWND* window, GUITHREADINFO* info) {
  *window = FindNamedWindow(name);
  info->cbSize = sizeof *info;
  return *window && GetGUIThreadInfo(GetWindowThreadProcessId(*window, nullptr), info);
}

}  // namespace

int AppWindowsList(const Arguments& args) {
  if (!args.empty()) return 2;
  for (const AppWindow& found : AppWindows())
    std::printf("%llu\t%lu\t%d\t%d\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(found.window)),
                static_cast<unsigned long>(found.pid), found.visible ? 1 : 0, found.gadgets);
  return 0;
}

// Waits for a window 0 that is none of the excluded handles and has made its last gadget.
int AppWindowOf(const Arguments& args) {
  unsigned long long timeout = 0;
  if (args.empty() || !ParseNumber(args[0], &timeout)) return 2;
  std::vector<HWND> excluded;
  for (size_t i = 1; i < args.size(); ++i) {
    unsigned long long handle = 0;
    if (!ParseNumber(args[i], &handle)) return 2;
    excluded.push_back(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle)));
  }
  constexpr int kLastGadget = ekranix::app::GADGET_COUNT - 1;
  const DWORD start = GetTickCount();
  for (;;) {
    for (const AppWindow& found : AppWindows())
      if (std::find(excluded.begin(), excluded.end(), found.window) == excluded.end() &&
          GetDlgItem(found.window, kLastGadget)) {
        std::printf("%llu %lu\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(found.window)),
                    static_cast<unsigned long>(found.pid));
        return 0;
      }
    if (GetTickCount() - start >= timeout) return 1;
    Sleep(20);
  }
}

// Whether the thread of the window is in a menu's tracking loop: a right click on the tray
// icon that arrives then opens nothing, since one menu is tracked at a time.
int MenuMode(const Arguments& args) {
  if (args.size() != 1) return 2;
  HWND window = nullptr;
  GUITHREADINFO info{};
  if (!GuiThreadOf(args[0], &window, &info)) return 1;
  const bool in_menu = (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) != 0 || info.hwndMenuOwner != nullptr;
  std::printf("%d\n", in_menu ? 1 : 0);
  return 0;
}

// The control identifier of the child of the window that has the keyboard focus; -1 when
// none of its children has it.
int Focus(const Arguments& args) {
  if (args.size() != 1) return 2;
  HWND window = nullptr;
  GUITHREADINFO info{};
  if (!GuiThreadOf(args[0], &window, &info)) return 1;
  const bool ours = info.hwndFocus && IsChild(window, info.hwndFocus);
  std::printf("%ld\n", ours ? static_cast<long>(GetDlgCtrlID(info.hwndFocus)) : -1L);
  return 0;
}

int State(const Arguments& args) {
  const HWND control = ChildOf(args);
  if (!control) return args.size() == 2 ? 1 : 2;
  DWORD_PTR state = 0;
  if (!SendMessageTimeoutW(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state)) return 1;
  std::printf("%lu\n", static_cast<unsigned long>(state));
  return 0;
}

int Text(const Arguments& args) {
  const HWND control = ChildOf(args);
  if (!control) return args.size() == 2 ? 1 : 2;
  std::wstring text(4096, L'\0');
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), SMTO_ABORTIFHUNG,
                           5000, &length))
    return 1;
  text.resize(static_cast<size_t>(length));
  std::printf("%s\n", Utf8(text).c_str());
  return 0;
}

}  // namespace ekdriver
