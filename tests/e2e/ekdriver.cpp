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
//   windows PID                  lists the visible top-level windows of process PID, one a line:
//                                "HWND<tab>CLASS<tab>TITLE"
//   menus [MS]                   waits up to MS ms (default 0) for an open popup menu, then lists
//                                every open popup menu window, topmost first, each as a line
//                                "popup<tab>LEFT TOP RIGHT BOTTOM" followed by one line per item:
//                                "item<tab>POSITION<tab>ID<tab>LEFT TOP RIGHT BOTTOM<tab>STATE<tab>TEXT"
//                                (screen rectangles; STATE as GetMenuItemInfo gives it, in hex;
//                                ID -1 for a separator or a submenu item)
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
//   textpicture FILE TEXT        draws TEXT as a menu item's text is drawn (the menu font, the
//                                menu text colour on the menu colour), in a box as large as
//                                the text, into FILE, a 24-bit BMP file
//   refusetray MS                for MS ms, answers every notification-area request in place of
//                                the shell with a refusal, as a notification area that is not
//                                ready does: a window of the shell's tray class in front of the
//                                shell's own. Prints "ready" once in front, then at the end
//                                "refused N ADDS" (N requests, ADDS of them adds)
//   iconpicture FILE ICON        draws the system icon ICON (32516 information, 32513 error,
//                                ...) at its normal size on the dialog colour into FILE, a
//                                24-bit BMP file
//
// WINDOW is class:NAME or title:NAME, a top-level window (hidden ones included), or
// hwnd:NUMBER, a window handle as these commands print it. Numbers are decimal or 0x
// hexadecimal.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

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

int Info(const Arguments& args) {
  if (args.size() != 1) return 2;
  const HWND window = FindNamedWindow(args[0]);
  if (!window) return 1;
  RECT outer{}, client{};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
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
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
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

int Key(const Arguments& args) {
  if (args.empty()) return 2;
  std::vector<INPUT> inputs;
  for (const std::wstring& arg : args) {
    unsigned long long key = 0;
    if (!ParseNumber(arg, &key) || key == 0 || key > 254) return 2;
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(key);
    inputs.push_back(input);
  }
  for (size_t i = args.size(); i-- > 0;) {
    INPUT up = inputs[i];
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(up);
  }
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
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeout) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(timeout) - elapsed, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  DestroyWindow(window);
  return 0;
}

struct RefusedRequests {
  int all = 0;
  int adds = 0;
};
RefusedRequests refused;

LRESULT CALLBACK RefusingTrayProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COPYDATA) {
    // The shell library hands each request over as WM_COPYDATA, dwData the NIM_ code.
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
    ++refused.all;
    if (data && data->dwData == NIM_ADD) ++refused.adds;
    return FALSE;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

int RefuseTray(const Arguments& args) {
  unsigned long long timeout = 0;
  if (args.size() != 1 || !ParseNumber(args[0], &timeout)) return 2;
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = RefusingTrayProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"Shell_TrayWnd";
  if (!RegisterClassW(&window_class)) return 1;
  const HWND tray = CreateWindowExW(0, L"Shell_TrayWnd", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    window_class.hInstance, nullptr);
  // The shell library asks for the first window of the class: this one has to be it.
  if (!tray || FindWindowW(L"Shell_TrayWnd", nullptr) != tray) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeout) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(timeout) - elapsed, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  DestroyWindow(tray);
  std::printf("refused %d %d\n", refused.all, refused.adds);
  return 0;
}

// A picture drawn by draw() on a background colour, written as a bottom-up 24-bit BMP file.
template <typename Draw>
bool WritePicture(const std::wstring& file, int width, int height, COLORREF background, Draw draw) {
  if (width <= 0 || height <= 0) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool written = false;
  if (dc && bitmap) {
    const HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    const HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    draw(dc, all);
    GdiFlush();
    SelectObject(dc, old);
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u, size = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof header + sizeof info.bmiHeader;
    header.bfSize = header.bfOffBits + size;
    info.bmiHeader.biSizeImage = size;
    const HANDLE out = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out != INVALID_HANDLE_VALUE) {
      DWORD done = 0;
      written = WriteFile(out, &header, sizeof header, &done, nullptr) &&
                WriteFile(out, &info.bmiHeader, sizeof info.bmiHeader, &done, nullptr) &&
                WriteFile(out, bits, size, &done, nullptr) && done == size;
      CloseHandle(out);
    }
  }
  if (bitmap) DeleteObject(bitmap);
  if (dc) DeleteDC(dc);
  return written;
}

int TextPicture(const Arguments& args) {
  if (args.size() != 2) return 2;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 1;
  const HFONT font = CreateFontIndirectW(&metrics.lfMenuFont);
  if (!font) return 1;
  const std::wstring& text = args[1];
  constexpr UINT kFormat = DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP;
  RECT box{0, 0, 0, 0};
  const HDC measure = CreateCompatibleDC(nullptr);
  const HGDIOBJ old_font = SelectObject(measure, font);
  DrawTextW(measure, text.c_str(), -1, &box, kFormat | DT_CALCRECT);
  SelectObject(measure, old_font);
  DeleteDC(measure);
  const bool written = WritePicture(args[0], box.right, box.bottom, GetSysColor(COLOR_MENU), [&](HDC dc, RECT area) {
    const HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    DrawTextW(dc, text.c_str(), -1, &area, kFormat);
    SelectObject(dc, old);
  });
  DeleteObject(font);
  return written ? 0 : 1;
}

int IconPicture(const Arguments& args) {
  unsigned long long id = 0;
  if (args.size() != 2 || !ParseNumber(args[1], &id) || id > 0xFFFF) return 2;
  const HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(static_cast<WORD>(id)));
  if (!icon) return 1;
  const int width = GetSystemMetrics(SM_CXICON), height = GetSystemMetrics(SM_CYICON);
  return WritePicture(args[0], width, height, GetSysColor(COLOR_3DFACE),
                      [&](HDC dc, RECT) { DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL); })
             ? 0
             : 1;
}

struct Command {
  const wchar_t* name;
  int (*run)(const Arguments& args);
};

constexpr Command kCommands[] = {
    {L"start", Start},     {L"wait", Wait},         {L"find", Find},          {L"post", Post},
    {L"windows", Windows}, {L"info", Info},         {L"control", Control},    {L"closebox", CloseBox},
    {L"type", Type},       {L"key", Key},           {L"toplevels", TopLevels}, {L"children", Children},
    {L"kill", Kill},       {L"hold", Hold},         {L"shell", Shell},         {L"textpicture", TextPicture},
    {L"iconpicture", IconPicture}, {L"refusetray", RefuseTray},
    {L"menus", Menus},     {L"tempdir", TempDir},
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
