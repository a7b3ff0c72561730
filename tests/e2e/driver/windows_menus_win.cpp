// Windows and menus: finding windows, messages to them, their places, children and texts,
// the open popup menus, and the driver's own windows showing a known picture.
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "driver.h"
#include "screen_pictures.h"
#include "test_support.h"

namespace ekdriver {
namespace {

// Carries the question and the answer through the single LPARAM of EnumWindows: pid is set by the
// caller, windows is filled by CollectVisible.
struct WindowList {
  DWORD pid;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectVisible(HWND window, LPARAM context) {
  auto* list = reinterpret_cast<WindowList*>(context);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == list->pid && IsWindowVisible(window)) list->windows.push_back(window);
  // TRUE keeps the enumeration going, also past windows that do not match; FALSE would end it at
  // the first one.
  return TRUE;
}

// Here the context is a bare vector of handles, not a WindowList, so this callback and
// CollectVisible cannot be exchanged without changing what the caller passes.
BOOL CALLBACK CollectAllVisible(HWND window, LPARAM context) {
  if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
  return TRUE;
}

// Keeps a text of several lines on one line of output. A line feed becomes a backslash and n; a
// backslash is itself doubled, so a text that really holds a backslash and n comes out differently
// and the reader can undo the escaping.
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

struct PopupList {
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectPopupMenus(HWND window, LPARAM context) {
  // #32768 is the system's window class for popup menus. A longer class name is cut to 15
  // characters, which still cannot equal that 6-character name.
  wchar_t class_name[16] = L"";
  GetClassNameW(window, class_name, 16);
  if (std::wcscmp(class_name, L"#32768") == 0 && IsWindowVisible(window))
    reinterpret_cast<PopupList*>(context)->windows.push_back(window);
  return TRUE;
}

// Prints "LEFT TOP RIGHT BOTTOM foreground|background" of a shown window, then serves its
// messages until it is closed.
int PrintPlaceAndServe(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  std::printf("%ld %ld %ld %ld %s\n", rect.left, rect.top, rect.right, rect.bottom,
              GetForegroundWindow() == window ? "foreground" : "background");
  // The loop below may run for long, and output to a pipe is buffered: without the flush the
  // reader would get the line only when the driver ends.
  std::fflush(stdout);
  MSG message;
  // IsWindow ends the loop once the window is destroyed, even if nobody posts WM_QUIT; otherwise
  // GetMessageW would go on waiting. The comparison with 0 also stops on its error value, -1.
  while (IsWindow(window) && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int Find(const Arguments& args) {
  unsigned long long timeout = 0;
  if (args.empty() || args.size() > 2 || (args.size() == 2 && !ParseNumber(args[1], &timeout))) return 2;
  // Without a second argument the timeout is 0. The handle is printed in decimal, followed by the
  // id of the process that owns the window.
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
  // Two forms are accepted: four arguments (window, message, wparam, lparam), or six, with
  // --wait-exit and a timeout in ms at the end. Five arguments, or another word in the fifth
  // place, give 2.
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
  // Posting only queues the message, so 0 here says nothing about how the window handled it.
  int result = PostMessageW(window, static_cast<UINT>(message), static_cast<WPARAM>(wparam),
                            static_cast<LPARAM>(lparam))
                   ? 0
                   : 1;
  if (process) {
    // Waits only if the message was queued. The result is then that of the wait, so a process that
    // outlives the timeout gives 1; the handle is closed in either case.
    if (result == 0) result = WaitAndPrintExit(process, static_cast<DWORD>(timeout));
    CloseHandle(process);
  }
  return result;
}

int SendCommand(const Arguments& args) {
  unsigned long long message = 0, wparam = 0, lparam = 0, timeout = 0;
  if (args.size() != 5 || !ParseNumber(args[1], &message) || !ParseNumber(args[2], &wparam) ||
      !ParseNumber(args[3], &lparam) || !ParseNumber(args[4], &timeout))
    return 2;
  const HWND window = FindNamedWindow(args[0]);
  if (!window) return 1;
  DWORD_PTR answer = 0;
  // Unlike Post, this waits for the window to handle the message and prints its answer. A hung
  // window or a timeout gives 1 and no output, while an answer of 0 is printed as a success.
  if (!SendMessageTimeoutW(window, static_cast<UINT>(message), static_cast<WPARAM>(wparam),
                           static_cast<LPARAM>(lparam), SMTO_ABORTIFHUNG, static_cast<UINT>(timeout), &answer))
    return 1;
  std::printf("%llu\n", static_cast<unsigned long long>(answer));
  return 0;
}

int Foreground(const Arguments& args) {
  if (!args.empty()) return 2;
  // There can be no foreground window for a moment, for example while activation passes from one
  // window to another; that gives 1.
  const HWND window = GetForegroundWindow();
  if (!window) return 1;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  std::printf("%llu %lu %d\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)), pid,
              IsWindowVisible(window) ? 1 : 0);
  return 0;
}

int Windows(const Arguments& args) {
  unsigned long long pid = 0;
  if (args.size() != 1 || !ParseNumber(args[0], &pid)) return 2;
  WindowList list{static_cast<DWORD>(pid), {}};
  // A process without visible top-level windows, or an unknown id, gives no lines and still
  // returns 0.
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

int TopLevels(const Arguments& args) {
  if (!args.empty()) return 2;
  std::vector<HWND> windows;
  EnumWindows(CollectAllVisible, reinterpret_cast<LPARAM>(&windows));
  for (const HWND window : windows) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t class_name[256] = L"", title[512] = L"";
    GetClassNameW(window, class_name, 256);
    // For a top-level window of another process this reads the stored caption without sending a
    // message, so a hung program cannot block the listing. Titles are cut to 511 characters.
    GetWindowTextW(window, title, 512);
    std::printf("%llu\t%lu\t%s\t%s\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)),
                static_cast<unsigned long>(pid), Utf8(class_name).c_str(), Utf8(title).c_str());
  }
  return 0;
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
  // Looks among the direct children of the window only, not deeper. The rectangle printed below is
  // in screen coordinates.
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
  // Goes down only through the rows above the client area, where the title bar lies, and stops at
  // the first row that passes both checks.
  for (LONG y = outer.top; y < client.top; ++y) {
    LONG first = -1, last = -1;
    for (LONG x = outer.right - 1; x >= outer.left; --x) {
      DWORD_PTR hit = 0;
      // One unanswered question ends the whole command: with up to 2 s for each pixel, going on
      // with a window that does not answer would take very long.
      if (!SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 2000, &hit)) return 1;
      if (hit == HTCLOSE) {
        // Coming from the right, the first hit fixes the right end and each further hit moves the
        // left end. Hits from x = 790 down to 760 give last = 790 and first = 760, so the middle
        // is 775; the first miss after a hit ends the row.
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

int Children(const Arguments& args) {
  if (args.size() != 1) return 2;
  const HWND window = FindNamedWindow(args[0]);
  if (!window) return 1;
  // Walks the direct children from the top of the Z order down; children of children are not
  // listed.
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t class_name[256] = L"";
    GetClassNameW(child, class_name, 256);
    // WM_GETTEXT rather than GetWindowText: the text of another process's control.
    std::wstring text(4096, L'\0');
    // WM_GETTEXT answers with the number of characters copied, without the closing null, and the
    // resize cuts the buffer to it. Starting from 0 leaves the text empty for a child that does
    // not answer, which is still listed.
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

int Menus(const Arguments& args) {
  unsigned long long timeout = 0;
  if (args.size() > 1 || (args.size() == 1 && !ParseNumber(args[0], &timeout))) return 2;
  PopupList list;
  const DWORD start = GetTickCount();
  for (;;) {
    EnumWindows(CollectPopupMenus, reinterpret_cast<LPARAM>(&list));
    // At least one look is taken, even with a timeout of 0. The callback appends to the list, but
    // another pass follows only while the list is empty, so no popup is listed twice. The unsigned
    // difference stays right when the tick count wraps.
    if (!list.windows.empty() || GetTickCount() - start >= timeout) break;
    Sleep(10);
  }
  if (list.windows.empty()) return 1;
  for (const HWND window : list.windows) {
    RECT rect{};
    GetWindowRect(window, &rect);
    std::printf("popup\t%ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
    // Asks the popup window itself for its menu handle. Without one the count is 0, and the popup
    // is printed with no items.
    const HMENU menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
    const int count = menu ? GetMenuItemCount(menu) : 0;
    for (int position = 0; position < count; ++position) {
      wchar_t text[256] = L"";
      MENUITEMINFOW info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_ID | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
      info.dwTypeData = text;
      // The size of the buffer is needed for MIIM_STRING to copy the text; longer texts are cut. A
      // separator has no text and leaves the field empty.
      info.cch = 255;
      // An item that cannot be read is left out, but the others keep their real positions, so the
      // printed numbers may have a gap.
      if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info)) continue;
      RECT item{};
      // With a null window the system finds the popup that shows this menu by itself; the
      // rectangle is in screen coordinates.
      GetMenuItemRect(nullptr, menu, static_cast<UINT>(position), &item);
      // An item that opens a submenu is printed with -1. Other ids are read as signed 16-bit
      // numbers, so 100 stays 100 and 61536 (0xF060) becomes -4000.
      const int id = info.hSubMenu ? -1 : static_cast<int>(static_cast<std::int16_t>(LOWORD(info.wID)));
      std::printf("item\t%d\t%d\t%ld %ld %ld %ld\t%x\t%s\n", position, id, item.left, item.top, item.right,
                  item.bottom, info.fState, Utf8(text).c_str());
    }
  }
  return 0;
}

int Show(const Arguments& args) {
  long long values[4];
  if (args.size() != 5 || !ParseNumbers(args, 0, 4, values)) return 2;
  const int x = static_cast<int>(values[0]), y = static_cast<int>(values[1]);
  const int width = static_cast<int>(values[2]), height = static_cast<int>(values[3]);
  RECT frame{0, 0, 0, 0};
  // Growing an empty rectangle yields just the borders, with left and top negative. If it gives
  // {-8, -31, 8, 8}, a window of 800 by 600 has 784 by 561 inside, and x - frame.left is x + 8,
  // where the inside begins. The four numbers given thus describe the outer window, and a size
  // that leaves nothing inside is refused with 2.
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_TOPMOST);
  const int inner_width = width - (frame.right - frame.left), inner_height = height - (frame.bottom - frame.top);
  if (inner_width <= 0 || inner_height <= 0) return 2;
  const ekranix::testing::PictureWindow shown(ekranix::testing::TestPattern(inner_width, inner_height), x - frame.left,
                                              y - frame.top, WS_OVERLAPPEDWINDOW | WS_VISIBLE, args[4].c_str());
  if (!shown.handle()) return 1;
  return PrintPlaceAndServe(shown.handle());
}

// showin STATE X Y W H TITLE: as show, then the window maximized ("maximized", ShowWindow
// SW_MAXIMIZE) or minimized while it stays the active window ("minimized",
// SW_SHOWMINIMIZED); prints "LEFT TOP RIGHT BOTTOM foreground|background" once the system
// reports the state, then runs until the window is closed.
int ShowIn(const Arguments& args) {
  long long values[4];
  // The numbers start at the second argument, since the state word comes first and the title last.
  if (args.size() != 6 || !ParseNumbers(args, 1, 4, values)) return 2;
  int command = 0;
  if (args[0] == L"maximized") command = SW_MAXIMIZE;
  else if (args[0] == L"minimized") command = SW_SHOWMINIMIZED;
  else return 2;
  // Here W and H are the size of the picture itself, with no borders taken off as in Show.
  const ekranix::testing::PictureWindow shown(
      ekranix::testing::TestPattern(static_cast<int>(values[2]), static_cast<int>(values[3])),
      static_cast<int>(values[0]), static_cast<int>(values[1]), WS_OVERLAPPEDWINDOW | WS_VISIBLE, args[5].c_str());
  if (!shown.handle()) return 1;
  ShowWindow(shown.handle(), command);
  // Asks the system for the state, since the return value of ShowWindow tells only whether the
  // window was visible before.
  const auto in_state = [&] {
    return command == SW_MAXIMIZE ? IsZoomed(shown.handle()) != FALSE : IsIconic(shown.handle()) != FALSE;
  };
  // Messages are served during the wait, as the window belongs to this thread and could not finish
  // the change otherwise. After 10 s without the state the command gives 1 and prints nothing.
  if (!ekranix::testing::PumpMessagesUntil(in_state, 10000)) return 1;
  ekranix::testing::LetTheScreenSettle();
  // The place is read only now, so it is that of the changed window: for a minimized one, where
  // the system keeps it while minimized, not the X Y W H given.
  return PrintPlaceAndServe(shown.handle());
}

}  // namespace ekdriver
