// ekdriver COMMAND ARG...: drives Ekranix.exe from the end-to-end scripts, as a Windows
// program inside the same Wine session. Output is UTF-8 text on stdout; the exit status is
// 0 on success, 1 when the thing asked for did not happen, 2 for a wrong command line.
//
//   start PROGRAM [ARG...]       starts PROGRAM, prints its process id
//   wait PID MS                  waits up to MS ms for process PID to end, prints its exit code
//   find WINDOW [MS]             waits up to MS ms (default 0) for WINDOW, prints "HWND PID"
//   post WINDOW MSG WPARAM LPARAM [--wait-exit MS]
//                                posts a message to WINDOW; with --wait-exit, then waits up to
//                                MS ms for the window's process to end and prints its exit code
//   send WINDOW MSG WPARAM LPARAM MS
//                                sends a message to WINDOW, waiting up to MS ms for its answer;
//                                prints the answer (1 when none came)
//   foreground                   prints "HWND PID VISIBLE" of the foreground window (1 without one)
//   threads PID                  prints how many threads process PID has
//   windows PID                  lists the visible top-level windows of process PID, one a line:
//                                "HWND<tab>CLASS<tab>TITLE"
//   menus [MS]                   waits up to MS ms (default 0) for an open popup menu, then lists
//                                every open popup menu window, topmost first, each as a line
//                                "popup<tab>LEFT TOP RIGHT BOTTOM" followed by one line per item:
//                                "item<tab>POSITION<tab>ID<tab>LEFT TOP RIGHT BOTTOM<tab>STATE<tab>TEXT"
//                                (screen rectangles; STATE as GetMenuItemInfo gives it, in hex;
//                                ID -1 for a separator or a submenu item)
//   envstart NAME VALUE PROGRAM [ARG...]
//                                starts PROGRAM as start does, with the environment variable
//                                NAME set to VALUE for it (TMP in a folder of any name)
//   regvalue KEY NAME            prints the value NAME under the current user's KEY (the path
//                                below HKEY_CURRENT_USER): a string as UTF-8, other data as
//                                capital hex digits; 1 when there is no such value
//   appdata                      prints the user's roaming application data folder
//   tempdir                      prints the temporary folder (GetTempPath), as a Windows path
//   info WINDOW                  prints "VISIBLE<tab>X Y W H<tab>CX CY CW CH<tab>TITLE": 1 or 0,
//                                the window's rectangle and its client area, both on the screen
//   control WINDOW ID            prints "X Y W H", the screen rectangle of the child window with
//                                control identifier ID (the first one made, when several have it)
//   closebox WINDOW              prints "X Y", a screen point on the window's close box, as the
//                                window's own hit test finds it; 1 when it has none on the screen
//   type TEXT                    types TEXT through SendInput, as Unicode characters, into the
//                                window that has the keyboard focus
//   key VK [VK...]               presses the virtual keys together through SendInput and lets
//                                them go in reverse order (17 65: Ctrl+A)
//   toplevels                    lists the visible top-level windows of every process, one a
//                                line: "HWND<tab>PID<tab>CLASS<tab>TITLE"
//   children WINDOW              lists the window's child windows in Z order, one a line:
//                                "ID<tab>CLASS<tab>X Y W H<tab>TEXT", the text with each line
//                                feed written as backslash n, each carriage return as backslash r
//                                and each backslash doubled
//   kill PID                     ends process PID (TerminateProcess, exit code 1)
//   hold MS                      keeps a hidden window on the desktop for MS ms, then ends
//   shell MS                     asks for the desktop window, which starts the desktop's shell
//                                when it has none, and waits up to MS ms for the shell's tray
//                                window; prints "HWND PID" of it
//   appwindow MS [HWND...]       waits up to MS ms for a window 0 of Ekranix.exe (class
//                                WindowClass_0) other than the HWNDs given, with every gadget
//                                made (control 13, the last, is there); prints "HWND PID"
//   appwindows                   lists every window of class WindowClass_0, hidden ones too:
//                                "HWND<tab>PID<tab>VISIBLE<tab>GADGETS" (GADGETS: children)
//   menumode WINDOW              prints 1 while the window's thread tracks a menu, else 0
//   focus WINDOW                 prints the control identifier of the window's child that has
//                                the keyboard focus, -1 when none has it
//   state WINDOW ID              prints the check state (BM_GETCHECK) of the child with ID
//   text WINDOW ID               prints the text of the child with ID (WM_GETTEXT)
//   presschange VK GAP CHANGE HOLD
//                                presses VK twice, GAP ms apart, and CHANGE ms after the first
//                                covers the screen with a flat magenta window for HOLD ms;
//                                prints "GAP CHANGE" as they came (ms)
//   pixel X Y                    prints "R,G,B" of the screen point
//   trayicon [MS] [COUNT]        waits up to MS ms (default 0) until Wine's notification area
//                                shows at least COUNT icons (default 1) and prints "X Y", the
//                                middle of the icon added last (icons stand left to right in
//                                the order they were added; a cell holds an icon when it has
//                                more than one colour)
//   trayicons                    prints how many icons the notification area shows
//   popuplook LEFT TOP RIGHT BOTTOM
//                                reads the popup menu in that screen rectangle (right and
//                                bottom outside) once two readings in a row agree, and prints
//                                "ring RGB UNLIKE": the outer ring's most common colour and
//                                how many ring pixels differ from it; then each row of ink
//                                top to bottom as "band TOP BOTTOM ICON TICK DARKEST" (see
//                                PopupLook below)
//   picturesum LEFT TOP RIGHT BOTTOM
//                                prints a sum of the pixels in that screen rectangle once two
//                                readings in a row agree: it changes when the picture does
//   findtext LEFT TOP RIGHT BOTTOM TEXT
//                                finds TEXT, drawn as a menu item's text is drawn (the menu
//                                font, the menu text colour on the menu colour), in that screen
//                                rectangle; prints "X Y" of its top-left corner on the screen
//   iconmatch X Y W H ICON       status 0 when the screen rectangle shows the system icon ICON
//                                (32516 information, 32513 error, ...) drawn on the dialog
//                                colour exactly, 1 otherwise
//   show X Y W H TITLE           shows a captioned window of outer rectangle W x H at (X, Y)
//                                with a known picture in it, makes it the foreground window,
//                                prints "LEFT TOP RIGHT BOTTOM foreground|background", then
//                                runs until the window is closed
//   tap COUNT VK [VK...]         presses the keys together COUNT times in one SendInput call
//   held MODIFIERS VK            status 0 when another program holds the hotkey (RegisterHotKey
//                                of it is refused), 1 when it is free
//   complete FOLDER MS [COUNT]   waits up to MS ms until FOLDER holds at least COUNT files
//                                (default 1), every one complete (it opens while refusing
//                                others the right to write: its writer has closed it, and is
//                                not empty: no name claimed for a shot not yet written) and no
//                                shot's temporary file (*.ekranix-part) beside them; hidden
//                                files do not count; prints their names, one a line
//   balloon MS                   waits up to MS ms for the shell's balloon beside the notification
//                                area; prints "HWND<tab>LEFT TOP RIGHT BOTTOM<tab>TEXT"
//   tooltip MS                   the same for the tooltip of a notification-area icon
//   showin maximized|minimized X Y W H TITLE
//                                as show (W x H the client area), then the window maximized, or
//                                minimized while it stays the active window; prints
//                                "LEFT TOP RIGHT BOTTOM foreground|background" once it is so
//   pictures                     prints the user's Pictures folder, ending in a backslash
//   load NAME                    loads a library by its bare name, as a program trusting the
//                                search order does; prints the file it came from
//   refusetray MS                a stand-in for the shell's tray window, in front of Wine's,
//                                that refuses every request; prints "ready", and after MS ms
//                                "refused ALL ADDS" (all requests, and the adds among them)
//   slowtray MS                  a stand-in for the shell's tray window, in front of Wine's,
//                                that hands every request on but answers adds with a refusal
//                                (a busy shell whose add timed out, yet made the icon); prints
//                                "ready", and after MS ms "passed ALL ADDS"
//
// WINDOW is class:NAME or title:NAME, a top-level window (hidden ones included), or
// hwnd:NUMBER, a window handle as these commands print it. Numbers are decimal or 0x
// hexadecimal.
#include <windows.h>
#include <shlobj.h>
#include <shellapi.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "notification_area.h"
#include "screen_pictures.h"
#include "test_support.h"
#include "window_events.h"

namespace {

using Arguments = std::vector<std::wstring>;

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, &utf8[0], length, nullptr, nullptr);
  return utf8;
}

bool ParseNumber(const std::wstring& text, unsigned long long* value) {
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  *value = std::wcstoull(text.c_str(), &end, 0);
  return end && *end == L'\0';
}

HWND FindNamedWindow(const std::wstring& name) {
  if (name.rfind(L"class:", 0) == 0) return FindWindowW(name.c_str() + 6, nullptr);
  if (name.rfind(L"title:", 0) == 0) return FindWindowW(nullptr, name.c_str() + 6);
  unsigned long long handle = 0;
  if (name.rfind(L"hwnd:", 0) == 0 && ParseNumber(name.substr(5), &handle)) {
    const HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
    return IsWindow(window) ? window : nullptr;
  }
  return nullptr;
}

HWND WaitForWindow(const std::wstring& name, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (const HWND window = FindNamedWindow(name)) return window;
    if (GetTickCount() - start >= timeout_ms) return nullptr;
    Sleep(20);
  }
}

// Waits for an opened process and prints its exit code; 1 when it did not end in time.
int WaitAndPrintExit(HANDLE process, DWORD timeout_ms) {
  if (WaitForSingleObject(process, timeout_ms) != WAIT_OBJECT_0) return 1;
  DWORD code = 0;
  if (!GetExitCodeProcess(process, &code)) return 1;
  std::printf("%lu\n", static_cast<unsigned long>(code));
  return 0;
}

int Start(const Arguments& args) {
  if (args.empty()) return 2;
  std::wstring line;
  for (const std::wstring& arg : args) line += (line.empty() ? L"\"" : L" \"") + arg + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(args[0].c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return 1;
  std::printf("%lu\n", static_cast<unsigned long>(process.dwProcessId));
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}

int Wait(const Arguments& args) {
  unsigned long long pid = 0, timeout = 0;
  if (args.size() != 2 || !ParseNumber(args[0], &pid) || !ParseNumber(args[1], &timeout)) return 2;
  const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return 1;
  const int result = WaitAndPrintExit(process, static_cast<DWORD>(timeout));
  CloseHandle(process);
  return result;
}

int Find(const Arguments& args) {
  unsigned long long timeout = 0;
  if (args.empty() || args.size() > 2 || (args.size() == 2 && !ParseNumber(args[1], &timeout))) return 2;
  const HWND window = WaitForWindow(args[0], static_cast<DWORD>(timeout));
  if (!window) return 1;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  std::printf("%llu %lu\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)),
              static_cast<unsigned long>(pid));
  return 0;
}

int Post(const Arguments& args) {
  unsigned long long message = 0, wparam = 0, lparam = 0, timeout = 0;
  const bool wait_exit = args.size() == 6 && args[4] == L"--wait-exit";
  if ((args.size() != 4 && !wait_exit) || !ParseNumber(args[1], &message) || !ParseNumber(args[2], &wparam) ||
      !ParseNumber(args[3], &lparam) || (wait_exit && !ParseNumber(args[5], &timeout)))
    return 2;
  const HWND window = FindNamedWindow(args[0]);
  if (!window) return 1;
  HANDLE process = nullptr;
  if (wait_exit) {
    // Opened before the message goes, so that its exit code is still there to read.
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
    if (!process) return 1;
  }
  int result = PostMessageW(window, static_cast<UINT>(message), static_cast<WPARAM>(wparam),
                            static_cast<LPARAM>(lparam))
                   ? 0
                   : 1;
  if (process) {
    if (result == 0) result = WaitAndPrintExit(process, static_cast<DWORD>(timeout));
    CloseHandle(process);
  }
  return result;
}

struct WindowList {
  DWORD pid;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectVisible(HWND window, LPARAM context) {
  auto* list = reinterpret_cast<WindowList*>(context);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == list->pid && IsWindowVisible(window)) list->windows.push_back(window);
  return TRUE;
}

int Windows(const Arguments& args) {
  unsigned long long pid = 0;
  if (args.size() != 1 || !ParseNumber(args[0], &pid)) return 2;
  WindowList list{static_cast<DWORD>(pid), {}};
  EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&list));
  for (const HWND window : list.windows) {
    wchar_t class_name[256] = L"", title[512] = L"";
    GetClassNameW(window, class_name, 256);
    GetWindowTextW(window, title, 512);
    std::printf("%llu\t%s\t%s\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)),
                Utf8(class_name).c_str(), Utf8(title).c_str());
  }
  return 0;
}

struct PopupList {
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectPopupMenus(HWND window, LPARAM context) {
  wchar_t class_name[16] = L"";
  GetClassNameW(window, class_name, 16);
  if (std::wcscmp(class_name, L"#32768") == 0 && IsWindowVisible(window))
    reinterpret_cast<PopupList*>(context)->windows.push_back(window);
  return TRUE;
}

int Menus(const Arguments& args) {
  unsigned long long timeout = 0;
  if (args.size() > 1 || (args.size() == 1 && !ParseNumber(args[0], &timeout))) return 2;
  PopupList list;
  const DWORD start = GetTickCount();
  for (;;) {
    EnumWindows(CollectPopupMenus, reinterpret_cast<LPARAM>(&list));
    if (!list.windows.empty() || GetTickCount() - start >= timeout) break;
    Sleep(10);
  }
  if (list.windows.empty()) return 1;
  constexpr UINT kGetShownMenu = 0x01E1;  // MN_GETHMENU
  for (const HWND window : list.windows) {
    RECT rect{};
    GetWindowRect(window, &rect);
    std::printf("popup\t%ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
    const HMENU menu = reinterpret_cast<HMENU>(SendMessageW(window, kGetShownMenu, 0, 0));
    const int count = menu ? GetMenuItemCount(menu) : 0;
    for (int position = 0; position < count; ++position) {
      wchar_t text[256] = L"";
      MENUITEMINFOW info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_ID | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
      info.dwTypeData = text;
      info.cch = 255;
      if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info)) continue;
      RECT item{};
      GetMenuItemRect(nullptr, menu, static_cast<UINT>(position), &item);
      const int id = info.hSubMenu ? -1 : static_cast<int>(static_cast<std::int16_t>(LOWORD(info.wID)));
      std::printf("item\t%d\t%d\t%ld %ld %ld %ld\t%x\t%s\n", position, id, item.left, item.top, item.right,
                  item.bottom, info.fState, Utf8(text).c_str());
    }
  }
  return 0;
}

int TempDir(const Arguments& args) {
  if (!args.empty()) return 2;
  wchar_t path[MAX_PATH + 1] = L"";
  if (!GetTempPathW(MAX_PATH + 1, path)) return 1;
  std::printf("%s\n", Utf8(path).c_str());
  return 0;
}

void PrintRect(const RECT& rect) {
  std::printf("%ld %ld %ld %ld", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// The window's rectangle and its client area, both on the screen.
void ScreenRects(HWND window, RECT* outer, RECT* client) {
  GetWindowRect(window, outer);
  GetClientRect(window, client);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(client), 2);
}

int Info(const Arguments& args) {
  if (args.size() != 1) return 2;
  const HWND window = FindNamedWindow(args[0]);
  if (!window) return 1;
  RECT outer{}, client{};
  ScreenRects(window, &outer, &client);
  wchar_t title[512] = L"";
  GetWindowTextW(window, title, 512);
  std::printf("%d\t", IsWindowVisible(window) ? 1 : 0);
  PrintRect(outer);
  std::printf("\t");
  PrintRect(client);
  std::printf("\t%s\n", Utf8(title).c_str());
  return 0;
}

int Control(const Arguments& args) {
  unsigned long long id = 0;
  if (args.size() != 2 || !ParseNumber(args[1], &id)) return 2;
  const HWND window = FindNamedWindow(args[0]);
  if (!window) return 1;
  const HWND control = GetDlgItem(window, static_cast<int>(id));
  if (!control) return 1;
  RECT rect{};
  GetWindowRect(control, &rect);
  PrintRect(rect);
  std::printf("\n");
  return 0;
}

// The close box lies in the title bar, right of the title: the window's own WM_NCHITTEST
// is asked along the middle of the title bar, from the right edge leftwards.
int CloseBox(const Arguments& args) {
  if (args.size() != 1) return 2;
  const HWND window = FindNamedWindow(args[0]);
  if (!window) return 1;
  RECT outer{}, client{};
  ScreenRects(window, &outer, &client);
  for (LONG y = outer.top; y < client.top; ++y) {
    LONG first = -1, last = -1;
    for (LONG x = outer.right - 1; x >= outer.left; --x) {
      DWORD_PTR hit = 0;
      if (!SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 2000, &hit)) return 1;
      if (hit == HTCLOSE) {
        if (last < 0) last = x;
        first = x;
      } else if (last >= 0) {
        break;
      }
    }
    if (last >= 0) {
      // The middle of the first row found is inside the box, away from its edges; the row
      // below is checked to be part of it too, so that the point is not on a border line.
      DWORD_PTR below = 0;
      const LONG x = (first + last) / 2;
      if (SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y + 2), SMTO_ABORTIFHUNG, 2000, &below) &&
          below == HTCLOSE) {
        std::printf("%ld %ld\n", x, y + 2);
        return 0;
      }
    }
  }
  return 1;
}

bool Send(std::vector<INPUT>& inputs) {
  return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

int Type(const Arguments& args) {
  if (args.size() != 1) return 2;
  std::vector<INPUT> inputs;
  for (const wchar_t character : args[0]) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = character;
    input.ki.dwFlags = KEYEVENTF_UNICODE;
    inputs.push_back(input);
    input.ki.dwFlags |= KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  return Send(inputs) ? 0 : 1;
}

// Key presses for the virtual keys args[first...], all down, then up in reverse order.
bool KeyInputs(const Arguments& args, size_t first, std::vector<INPUT>* inputs) {
  std::vector<WORD> keys;
  for (size_t i = first; i < args.size(); ++i) {
    unsigned long long key = 0;
    if (!ParseNumber(args[i], &key) || key == 0 || key > 254) return false;
    keys.push_back(static_cast<WORD>(key));
  }
  if (keys.empty()) return false;
  const std::vector<INPUT> press = ekranix::testing::KeyPressInputs(keys);
  inputs->insert(inputs->end(), press.begin(), press.end());
  return true;
}

int Key(const Arguments& args) {
  std::vector<INPUT> inputs;
  if (!KeyInputs(args, 0, &inputs)) return 2;
  return Send(inputs) ? 0 : 1;
}

BOOL CALLBACK CollectAllVisible(HWND window, LPARAM context) {
  if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
  return TRUE;
}

int TopLevels(const Arguments& args) {
  if (!args.empty()) return 2;
  std::vector<HWND> windows;
  EnumWindows(CollectAllVisible, reinterpret_cast<LPARAM>(&windows));
  for (const HWND window : windows) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t class_name[256] = L"", title[512] = L"";
    GetClassNameW(window, class_name, 256);
    GetWindowTextW(window, title, 512);
    std::printf("%llu\t%lu\t%s\t%s\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)),
                static_cast<unsigned long>(pid), Utf8(class_name).c_str(), Utf8(title).c_str());
  }
  return 0;
}

std::wstring Escaped(const std::wstring& text) {
  std::wstring escaped;
  for (const wchar_t c : text) {
    if (c == L'\n') {
      escaped += L"\\n";
    } else if (c == L'\r') {
      escaped += L"\\r";
    } else if (c == L'\\') {
      escaped += L"\\\\";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

int Children(const Arguments& args) {
  if (args.size() != 1) return 2;
  const HWND window = FindNamedWindow(args[0]);
  if (!window) return 1;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t class_name[256] = L"";
    GetClassNameW(child, class_name, 256);
    // WM_GETTEXT rather than GetWindowText: the text of another process's control.
    std::wstring text(4096, L'\0');
    DWORD_PTR length = 0;
    SendMessageTimeoutW(child, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), SMTO_ABORTIFHUNG, 2000,
                        &length);
    text.resize(static_cast<size_t>(length));
    RECT rect{};
    GetWindowRect(child, &rect);
    std::printf("%ld\t%s\t", static_cast<long>(GetDlgCtrlID(child)), Utf8(class_name).c_str());
    PrintRect(rect);
    std::printf("\t%s\n", Utf8(Escaped(text)).c_str());
  }
  return 0;
}

int Send(const Arguments& args) {
  unsigned long long message = 0, wparam = 0, lparam = 0, timeout = 0;
  if (args.size() != 5 || !ParseNumber(args[1], &message) || !ParseNumber(args[2], &wparam) ||
      !ParseNumber(args[3], &lparam) || !ParseNumber(args[4], &timeout))
    return 2;
  const HWND window = FindNamedWindow(args[0]);
  if (!window) return 1;
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(window, static_cast<UINT>(message), static_cast<WPARAM>(wparam),
                           static_cast<LPARAM>(lparam), SMTO_ABORTIFHUNG, static_cast<UINT>(timeout), &answer))
    return 1;
  std::printf("%llu\n", static_cast<unsigned long long>(answer));
  return 0;
}

int Foreground(const Arguments& args) {
  if (!args.empty()) return 2;
  const HWND window = GetForegroundWindow();
  if (!window) return 1;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  std::printf("%llu %lu %d\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)), pid,
              IsWindowVisible(window) ? 1 : 0);
  return 0;
}

int Threads(const Arguments& args) {
  unsigned long long pid = 0;
  if (args.size() != 1 || !ParseNumber(args[0], &pid)) return 2;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 1;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == pid) ++count;
  CloseHandle(snapshot);
  if (count == 0) return 1;
  std::printf("%d\n", count);
  return 0;
}

int Kill(const Arguments& args) {
  unsigned long long pid = 0;
  if (args.size() != 1 || !ParseNumber(args[0], &pid)) return 2;
  const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!process) return 1;
  const bool ended = TerminateProcess(process, 1) && WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended ? 0 : 1;
}

int Shell(const Arguments& args) {
  if (args.size() != 1) return 2;
  GetDesktopWindow();
  return Find({L"class:Shell_TrayWnd", args[0]});
}

int Hold(const Arguments& args) {
  unsigned long long timeout = 0;
  if (args.size() != 1 || !ParseNumber(args[0], &timeout)) return 2;
  const HWND window = CreateWindowExW(0, L"Static", L"ekdriver hold", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
  if (!window) return 1;
  ekranix::testing::PumpMessagesUntil([] { return false; }, static_cast<DWORD>(timeout));  // for the whole time
  DestroyWindow(window);
  return 0;
}

// A stand-in for the shell's tray window in front of Wine's own for args[0] ms (see
// StandInTray): prints "ready" once in front; when it has gone, "WORD REQUESTS ADDS", the
// requests it got and the adds among them.
//   refusetray: it refuses every request.
//   slowtray: it hands every request on to Wine's tray window but answers the adds with a
//   refusal, as a busy shell does whose add timed out although it made the icon.
int RunStandInTray(const Arguments& args, int refuse_first, bool refuse_adds, const char* word) {
  unsigned long long timeout = 0;
  if (args.size() != 1 || !ParseNumber(args[0], &timeout)) return 2;
  int requests = 0, adds = 0;
  {
    const ekranix::testing::StandInTray tray(refuse_first, refuse_adds);
    if (!tray.InFront()) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    ekranix::testing::PumpMessagesUntil([] { return false; }, static_cast<DWORD>(timeout));  // for the whole time
    requests = tray.requests();
    adds = tray.adds();
  }
  std::printf("%s %d %d\n", word, requests, adds);
  return 0;
}
int RefuseTray(const Arguments& args) { return RunStandInTray(args, -1, false, "refused"); }
int SlowTray(const Arguments& args) { return RunStandInTray(args, 0, true, "passed"); }

// --- Pictures: what the screen shows, and what it should show --------------------------

using ekranix::testing::Picture;

std::uint32_t Red(std::uint32_t c) { return (c >> 16) & 0xFF; }
std::uint32_t Green(std::uint32_t c) { return (c >> 8) & 0xFF; }
std::uint32_t Blue(std::uint32_t c) { return c & 0xFF; }
std::uint32_t Brightness(std::uint32_t c) { return Red(c) + Green(c) + Blue(c); }
void PrintColour(std::uint32_t c) { std::printf("%u,%u,%u", Red(c), Green(c), Blue(c)); }

// A picture drawn by draw() on a background colour, in memory.
template <typename Draw>
Picture DrawnPicture(int width, int height, COLORREF background, Draw draw) {
  if (width <= 0 || height <= 0) return Picture();
  const HDC dc = CreateCompatibleDC(nullptr);
  const HDC screen = GetDC(nullptr);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  Picture picture;
  if (dc && bitmap) {
    const HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    const HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    draw(dc, all);
    GdiFlush();
    SelectObject(dc, old);
    picture = ekranix::testing::BitmapPixels(bitmap);
  }
  if (bitmap) DeleteObject(bitmap);
  if (dc) DeleteDC(dc);
  return picture;
}

Picture MenuTextPicture(const std::wstring& text) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return Picture();
  const HFONT font = CreateFontIndirectW(&metrics.lfMenuFont);
  if (!font) return Picture();
  constexpr UINT kFormat = DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP;
  RECT box{0, 0, 0, 0};
  const HDC measure = CreateCompatibleDC(nullptr);
  const HGDIOBJ old_font = SelectObject(measure, font);
  DrawTextW(measure, text.c_str(), -1, &box, kFormat | DT_CALCRECT);
  SelectObject(measure, old_font);
  DeleteDC(measure);
  const Picture picture = DrawnPicture(box.right, box.bottom, GetSysColor(COLOR_MENU), [&](HDC dc, RECT area) {
    const HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    DrawTextW(dc, text.c_str(), -1, &area, kFormat);
    SelectObject(dc, old);
  });
  DeleteObject(font);
  return picture;
}

bool ParseNumbers(const Arguments& args, size_t first, size_t count, long long* values) {
  if (args.size() < first + count) return false;
  for (size_t i = 0; i < count; ++i) {
    wchar_t* end = nullptr;
    values[i] = std::wcstoll(args[first + i].c_str(), &end, 0);
    if (args[first + i].empty() || !end || *end) return false;
  }
  return true;
}

Picture ScreenRect(long long left, long long top, long long right, long long bottom) {
  return ekranix::testing::ScreenPixels(static_cast<int>(left), static_cast<int>(top),
                                        static_cast<int>(right - left), static_cast<int>(bottom - top));
}

int Pixel(const Arguments& args) {
  long long at[2];
  if (args.size() != 2 || !ParseNumbers(args, 0, 2, at)) return 2;
  const Picture picture = ScreenRect(at[0], at[1], at[0] + 1, at[1] + 1);
  if (picture.empty()) return 1;
  PrintColour(picture.at(0, 0));
  std::printf("\n");
  return 0;
}

// The icons of Wine's notification area, in the order they were added: its window's client
// area holds square cells as high as it, left to right; a cell holds an icon when it has
// more than one colour. Each as the middle of its cell on the screen.
std::vector<POINT> TrayIcons() {
  std::vector<POINT> icons;
  const HWND tray = FindWindowW(nullptr, L"Wine System Tray");
  if (!tray || !IsWindowVisible(tray)) return icons;
  RECT outer{}, client{};
  ScreenRects(tray, &outer, &client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (height <= 0 || width < height) return icons;
  const Picture cells = ScreenRect(client.left, client.top, client.right, client.bottom);
  if (cells.empty()) return icons;
  for (int cell = 0; cell < width / height; ++cell) {
    const std::uint32_t first = cells.at(cell * height, 0);
    bool filled = false;
    for (int y = 0; y < height && !filled; ++y)
      for (int x = cell * height; x < (cell + 1) * height && !filled; ++x) filled = cells.at(x, y) != first;
    if (filled) icons.push_back(POINT{client.left + cell * height + height / 2, client.top + height / 2});
  }
  return icons;
}

// trayicon [MS] [COUNT]: the last icon, once there are at least COUNT (default 1).
int TrayIcon(const Arguments& args) {
  unsigned long long timeout = 0, count = 1;
  if (args.size() > 2 || (args.size() >= 1 && !ParseNumber(args[0], &timeout)) ||
      (args.size() == 2 && !ParseNumber(args[1], &count)))
    return 2;
  const DWORD start = GetTickCount();
  for (;;) {
    const std::vector<POINT> icons = TrayIcons();
    if (!icons.empty() && icons.size() >= count) {
      std::printf("%ld %ld\n", icons.back().x, icons.back().y);
      return 0;
    }
    if (GetTickCount() - start >= timeout) return 1;
    Sleep(50);
  }
}

int TrayIconCount(const Arguments& args) {
  if (!args.empty()) return 2;
  std::printf("%u\n", static_cast<unsigned>(TrayIcons().size()));
  return 0;
}

// A popup menu as the screen shows it, once two readings 50 ms apart agree (at most 40).
Picture SettledPicture(long long left, long long top, long long right, long long bottom) {
  Picture last = ScreenRect(left, top, right, bottom);
  for (int reading = 0; reading < 40 && !last.empty(); ++reading) {
    Sleep(50);
    Picture now = ScreenRect(left, top, right, bottom);
    if (now.pixels == last.pixels) return now;
    last = std::move(now);
  }
  return Picture();
}

template <typename Key>
Key MostCommon(const std::vector<Key>& values) {
  std::map<Key, int> counts;
  Key best{};
  int best_count = 0;
  for (const Key& value : values)
    if (++counts[value] > best_count) best_count = counts[value], best = value;
  return best;
}

// The rows of a popup are found where ink is: a band is a run of pixel rows in which some
// pixel of the text strip (x 30 to 59) differs from the strip's most common colour, with
// gaps of up to two rows kept inside (the dots of "ё" and the breve of "й" stand apart
// from their letters); every item, separators included, gives one band. For each band:
//   ICON: pixels of the icon column (x 3 to 18, the band's rows and 3 more above and below)
//         unlike that column's own colour, the most common one of its x over the popup;
//   TICK: pixels of the same area darker than R + G + B = 200;
//   DARKEST: the darkest pixel of the band's text strip, as R + G + B.
int PopupLook(const Arguments& args) {
  long long rect[4];
  if (args.size() != 4 || !ParseNumbers(args, 0, 4, rect)) return 2;
  const Picture popup = SettledPicture(rect[0], rect[1], rect[2], rect[3]);
  if (popup.empty() || popup.width < 60 || popup.height < 8) return 1;
  const int w = popup.width, h = popup.height;
  std::vector<std::uint32_t> ring;
  for (int x = 0; x < w; ++x) ring.push_back(popup.at(x, 0)), ring.push_back(popup.at(x, h - 1));
  for (int y = 1; y < h - 1; ++y) ring.push_back(popup.at(0, y)), ring.push_back(popup.at(w - 1, y));
  const std::uint32_t ring_colour = MostCommon(ring);
  int ring_unlike = 0;
  for (const std::uint32_t c : ring) ring_unlike += c != ring_colour;
  std::printf("ring ");
  PrintColour(ring_colour);
  std::printf(" %d\n", ring_unlike);

  std::vector<std::uint32_t> strip;
  for (int y = 0; y < h; ++y)
    for (int x = 30; x < 60; ++x) strip.push_back(popup.at(x, y));
  const std::uint32_t back = MostCommon(strip);
  std::vector<std::pair<int, int>> bands;
  for (int y = 3; y <= h - 4; ++y) {
    bool ink = false;
    for (int x = 30; x < 60 && !ink; ++x) ink = popup.at(x, y) != back;
    if (!ink) continue;
    if (!bands.empty() && y - bands.back().second <= 2) {
      bands.back().second = y + 1;
    } else {
      bands.push_back({y, y + 1});
    }
  }
  std::uint32_t column[19] = {};
  for (int x = 3; x < 19; ++x) {
    std::vector<std::uint32_t> colours;
    for (int y = 3; y <= h - 4; ++y) colours.push_back(popup.at(x, y));
    column[x] = MostCommon(colours);
  }
  for (const auto& [top, bottom] : bands) {
    int icon = 0, tick = 0;
    for (int y = std::max(0, top - 3); y < std::min(h, bottom + 3); ++y)
      for (int x = 3; x < 19; ++x) {
        icon += popup.at(x, y) != column[x];
        tick += Brightness(popup.at(x, y)) < 200;
      }
    std::uint32_t darkest = 765;
    for (int y = top; y < bottom; ++y)
      for (int x = 30; x < 60; ++x) darkest = std::min(darkest, Brightness(popup.at(x, y)));
    std::printf("band %d %d %d %d %u\n", top, bottom, icon, tick, darkest);
  }
  return 0;
}

// A number that changes whenever the picture in the rectangle changes (FNV-1a of its
// pixels), once it has settled: a menu item drawn selected under the pointer changes it.
int PictureSum(const Arguments& args) {
  long long rect[4];
  if (args.size() != 4 || !ParseNumbers(args, 0, 4, rect)) return 2;
  const Picture picture = SettledPicture(rect[0], rect[1], rect[2], rect[3]);
  if (picture.empty()) return 1;
  std::uint32_t sum = 2166136261u;
  for (const std::uint32_t pixel : picture.pixels) sum = (sum ^ pixel) * 16777619u;
  std::printf("%08x\n", sum);
  return 0;
}

// Where `part` lies in `whole` pixel for pixel: the top-left corner, or {-1, -1}.
POINT FindPicture(const Picture& whole, const Picture& part) {
  for (int y = 0; y + part.height <= whole.height; ++y)
    for (int x = 0; x + part.width <= whole.width; ++x) {
      bool same = true;
      for (int py = 0; py < part.height && same; ++py)
        same = std::equal(part.pixels.begin() + static_cast<std::ptrdiff_t>(py) * part.width,
                          part.pixels.begin() + static_cast<std::ptrdiff_t>(py + 1) * part.width,
                          whole.pixels.begin() + static_cast<std::ptrdiff_t>(y + py) * whole.width + x);
      if (same) return POINT{x, y};
    }
  return POINT{-1, -1};
}

int FindText(const Arguments& args) {
  long long rect[4];
  if (args.size() != 5 || !ParseNumbers(args, 0, 4, rect)) return 2;
  const Picture text = MenuTextPicture(args[4]);
  const Picture screen = ScreenRect(rect[0], rect[1], rect[2], rect[3]);
  if (text.empty() || screen.empty()) return 1;
  const POINT at = FindPicture(screen, text);
  if (at.x < 0) return 1;
  std::printf("%lld %lld\n", rect[0] + at.x, rect[1] + at.y);
  return 0;
}

int IconMatch(const Arguments& args) {
  long long values[5];
  if (args.size() != 5 || !ParseNumbers(args, 0, 5, values) || values[4] < 0 || values[4] > 0xFFFF) return 2;
  const HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(static_cast<WORD>(values[4])));
  if (!icon) return 1;
  const int width = GetSystemMetrics(SM_CXICON), height = GetSystemMetrics(SM_CYICON);
  const Picture expected = DrawnPicture(width, height, GetSysColor(COLOR_3DFACE), [&](HDC dc, RECT) {
    DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
  });
  const Picture shown = ScreenRect(values[0], values[1], values[0] + values[2], values[1] + values[3]);
  return !expected.empty() && shown.width == expected.width && shown.height == expected.height &&
                 shown.pixels == expected.pixels
             ? 0
             : 1;
}

// --- Ekranix.exe's window 0 and its gadgets --------------------------------------------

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
  constexpr int kLastGadget = 13;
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

// --- Screenshots: a known window in front, keys, the hotkeys, files --------------------

// Prints "LEFT TOP RIGHT BOTTOM foreground|background" of a shown window, then serves its
// messages until it is closed.
int PrintPlaceAndServe(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  std::printf("%ld %ld %ld %ld %s\n", rect.left, rect.top, rect.right, rect.bottom,
              GetForegroundWindow() == window ? "foreground" : "background");
  std::fflush(stdout);
  MSG message;
  while (IsWindow(window) && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

int Show(const Arguments& args) {
  long long values[4];
  if (args.size() != 5 || !ParseNumbers(args, 0, 4, values)) return 2;
  const int x = static_cast<int>(values[0]), y = static_cast<int>(values[1]);
  const int width = static_cast<int>(values[2]), height = static_cast<int>(values[3]);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_TOPMOST);
  const int inner_width = width - (frame.right - frame.left), inner_height = height - (frame.bottom - frame.top);
  if (inner_width <= 0 || inner_height <= 0) return 2;
  const ekranix::testing::PictureWindow shown(ekranix::testing::TestPattern(inner_width, inner_height), x - frame.left,
                                              y - frame.top, WS_OVERLAPPEDWINDOW | WS_VISIBLE, args[4].c_str());
  if (!shown.handle()) return 1;
  return PrintPlaceAndServe(shown.handle());
}

// --- Balloons, tooltips, window states, folders and libraries (shot failures, window shots)

// balloon MS / tooltip MS: waits up to MS ms for the shell's balloon beside the
// notification area, or an icon's tooltip, and prints "HWND<tab>LEFT TOP RIGHT BOTTOM<tab>TEXT".
int ShownTip(const Arguments& args, bool balloon) {
  unsigned long long timeout = 0;
  if (args.size() != 1 || !ParseNumber(args[0], &timeout)) return 2;
  const DWORD start = GetTickCount();
  for (;;) {
    std::wstring text;
    if (const HWND tip = ekranix::testing::FindShownShellTip(balloon, &text)) {
      RECT rect{};
      GetWindowRect(tip, &rect);
      std::printf("%lu\t%ld %ld %ld %ld\t%s\n", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(tip)),
                  rect.left, rect.top, rect.right, rect.bottom, Utf8(text).c_str());
      return 0;
    }
    if (GetTickCount() - start >= timeout) return 1;
    Sleep(50);
  }
}
int Balloon(const Arguments& args) { return ShownTip(args, true); }
int Tooltip(const Arguments& args) { return ShownTip(args, false); }

// showin STATE X Y W H TITLE: as show, then the window maximized ("maximized", ShowWindow
// SW_MAXIMIZE) or minimized while it stays the active window ("minimized",
// SW_SHOWMINIMIZED); prints "LEFT TOP RIGHT BOTTOM foreground|background" once the system
// reports the state, then runs until the window is closed.
int ShowIn(const Arguments& args) {
  long long values[4];
  if (args.size() != 6 || !ParseNumbers(args, 1, 4, values)) return 2;
  int command = 0;
  if (args[0] == L"maximized") command = SW_MAXIMIZE;
  else if (args[0] == L"minimized") command = SW_SHOWMINIMIZED;
  else return 2;
  const ekranix::testing::PictureWindow shown(
      ekranix::testing::TestPattern(static_cast<int>(values[2]), static_cast<int>(values[3])),
      static_cast<int>(values[0]), static_cast<int>(values[1]), WS_OVERLAPPEDWINDOW | WS_VISIBLE, args[5].c_str());
  if (!shown.handle()) return 1;
  ShowWindow(shown.handle(), command);
  const auto in_state = [&] {
    return command == SW_MAXIMIZE ? IsZoomed(shown.handle()) != FALSE : IsIconic(shown.handle()) != FALSE;
  };
  if (!ekranix::testing::PumpMessagesUntil(in_state, 10000)) return 1;
  ekranix::testing::LetTheScreenSettle();
  return PrintPlaceAndServe(shown.handle());
}

// pictures: prints the user's Pictures folder as the system gives it, ending in a backslash.
int Pictures(const Arguments& args) {
  if (!args.empty()) return 2;
  wchar_t path[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_MYPICTURES | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
    return 1;
  std::wstring folder = path;
  if (folder.empty()) return 1;
  if (folder.back() != L'\\') folder += L'\\';
  std::printf("%s\n", Utf8(folder).c_str());
  return 0;
}

// load NAME: loads the library by its bare name, as a program that trusts the search order
// does; prints the full name of what was loaded.
int Load(const Arguments& args) {
  if (args.size() != 1) return 2;
  const HMODULE library = LoadLibraryW(args[0].c_str());
  if (!library) return 1;
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(library, path, MAX_PATH);
  std::printf("%s\n", Utf8(path).c_str());
  FreeLibrary(library);
  return 0;
}

int Tap(const Arguments& args) {
  unsigned long long count = 0;
  if (args.size() < 2 || !ParseNumber(args[0], &count) || count == 0 || count > 100) return 2;
  std::vector<INPUT> inputs;
  for (unsigned long long n = 0; n < count; ++n)
    if (!KeyInputs(args, 1, &inputs)) return 2;
  return Send(inputs) ? 0 : 1;
}

// presschange VK GAP_MS CHANGE_MS HOLD_MS: presses VK, again GAP_MS after the first press,
// and CHANGE_MS after it covers the primary screen with a flat magenta window (not
// activated), which stays HOLD_MS; prints "GAP CHANGE", the times as they came (ms).
int PressChange(const Arguments& args) {
  long long values[4];
  if (args.size() != 4 || !ParseNumbers(args, 0, 4, values)) return 2;
  const std::vector<WORD> key{static_cast<WORD>(values[0])};
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  const auto elapsed = [&] {
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
  };
  const ekranix::testing::Picture cover = ekranix::testing::MakePicture(
      GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), [](int, int) { return 0xFF00FFu; });
  // Made and painted beside the screen beforehand: at the change it only moves onto it.
  const ekranix::testing::PictureWindow shown(cover, -cover.width - 100, 0, WS_POPUP, L"presschange", false);
  if (!shown.handle()) return 1;
  UpdateWindow(shown.handle());
  ekranix::testing::PumpMessagesUntil([] { return false; }, 300);
  QueryPerformanceCounter(&start);
  if (!ekranix::testing::PressKeys(key)) return 1;
  while (elapsed() < static_cast<double>(values[1])) Sleep(0);
  const double gap = elapsed();
  if (!ekranix::testing::PressKeys(key)) return 1;
  while (elapsed() < static_cast<double>(values[2])) Sleep(0);
  SetWindowPos(shown.handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  UpdateWindow(shown.handle());
  GdiFlush();
  std::printf("%.1f %.1f\n", gap, elapsed());
  std::fflush(stdout);
  ekranix::testing::PumpMessagesUntil([] { return false; }, static_cast<DWORD>(values[3]));
  return 0;
}

int Held(const Arguments& args) {
  unsigned long long modifiers = 0, key = 0;
  if (args.size() != 2 || !ParseNumber(args[0], &modifiers) || !ParseNumber(args[1], &key)) return 2;
  if (RegisterHotKey(nullptr, 1, static_cast<UINT>(modifiers), static_cast<UINT>(key))) {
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
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  bool all_complete = true;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // A shot's temporary file is one still being written; other hidden files (Wine shows
    // Unix dot files as hidden) are no shots.
    const std::wstring name = found.cFileName;
    const std::wstring temporary = L".ekranix-part";
    if (name.size() > temporary.size() && name.compare(name.size() - temporary.size(), temporary.size(), temporary) == 0) {
      all_complete = false;
      break;
    }
    if (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) continue;
    const HANDLE file = CreateFileW((folder + L"\\" + found.cFileName).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    // An empty file is a shot's name, claimed at the press, before the file is moved onto it.
    const bool empty = file != INVALID_HANDLE_VALUE && GetFileSize(file, nullptr) == 0;
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (file == INVALID_HANDLE_VALUE || empty) {
      all_complete = false;
      break;
    }
    names.push_back(Utf8(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  if (!all_complete || names.size() < count) names.clear();
  return names;
}

int Complete(const Arguments& args) {
  unsigned long long timeout = 0, count = 1;
  if ((args.size() != 2 && args.size() != 3) || !ParseNumber(args[1], &timeout) ||
      (args.size() == 3 && !ParseNumber(args[2], &count)))
    return 2;
  const DWORD start = GetTickCount();
  do {
    const std::vector<std::string> names = CompleteFiles(args[0], static_cast<size_t>(count));
    if (!names.empty()) {
      for (const std::string& name : names) std::printf("%s\n", name.c_str());
      return 0;
    }
    Sleep(5);
  } while (GetTickCount() - start < timeout);
  return 1;
}

int EnvStart(const Arguments& args) {
  if (args.size() < 3) return 2;
  if (!SetEnvironmentVariableW(args[0].c_str(), args[1].c_str())) return 1;
  return Start(Arguments(args.begin() + 2, args.end()));
}

int RegValue(const Arguments& args) {
  if (args.size() != 2) return 2;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, args[0].c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 1;
  DWORD type = 0, size = 0;
  std::vector<BYTE> data;
  LONG status = RegQueryValueExW(key, args[1].c_str(), nullptr, &type, nullptr, &size);
  if (status == ERROR_SUCCESS) {
    data.assign(size + sizeof(wchar_t), 0);
    status = RegQueryValueExW(key, args[1].c_str(), nullptr, &type, data.data(), &size);
  }
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return 1;
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
    const std::size_t end = text.find(L'\0');
    if (end != std::wstring::npos) text.resize(end);
    std::printf("%s\n", Utf8(text).c_str());
  } else {
    for (DWORD i = 0; i < size; ++i) std::printf("%02X", data[i]);
    std::printf("\n");
  }
  return 0;
}

int AppData(const Arguments& args) {
  if (!args.empty()) return 2;
  wchar_t path[MAX_PATH] = L"";
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) return 1;
  std::printf("%s\n", Utf8(path).c_str());
  return 0;
}

struct Command {
  const wchar_t* name;
  int (*run)(const Arguments& args);
};

constexpr Command kCommands[] = {
    {L"start", Start},     {L"wait", Wait},         {L"find", Find},          {L"post", Post},
    {L"windows", Windows}, {L"info", Info},         {L"control", Control},    {L"closebox", CloseBox},
    {L"type", Type},       {L"key", Key},           {L"toplevels", TopLevels}, {L"children", Children},
    {L"kill", Kill},       {L"hold", Hold},         {L"shell", Shell},         {L"refusetray", RefuseTray},
    {L"menus", Menus},     {L"tempdir", TempDir},   {L"pixel", Pixel},        {L"trayicon", TrayIcon}, {L"trayicons", TrayIconCount},
    {L"popuplook", PopupLook}, {L"findtext", FindText}, {L"picturesum", PictureSum}, {L"iconmatch", IconMatch},
    {L"appwindow", AppWindowOf}, {L"appwindows", AppWindowsList}, {L"state", State}, {L"menumode", MenuMode}, {L"focus", Focus},
    {L"text", Text},       {L"show", Show},         {L"tap", Tap},            {L"held", Held},
    {L"complete", Complete}, {L"presschange", PressChange}, {L"envstart", EnvStart}, {L"regvalue", RegValue}, {L"appdata", AppData},
    {L"balloon", Balloon}, {L"tooltip", Tooltip},   {L"showin", ShowIn},      {L"pictures", Pictures},
    {L"load", Load},       {L"slowtray", SlowTray},   {L"send", Send},          {L"foreground", Foreground},
    {L"threads", Threads},
};

}  // namespace

int main() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv) return 2;
  const Arguments words(argv + 1, argv + count);
  LocalFree(argv);
  int result = 2;
  if (!words.empty()) {
    for (const Command& command : kCommands)
      if (words[0] == command.name) result = command.run(Arguments(words.begin() + 1, words.end()));
  }
  if (result == 2) std::fprintf(stderr, "ekdriver: wrong command line (see the top of ekdriver.cpp)\n");
  std::fflush(stdout);
  return result;
}
