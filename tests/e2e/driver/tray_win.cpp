// The tray: Wine's notification area and its icons, the shell's balloons and tooltips, the
// shell's tray window and stand-ins for it.
#include <windows.h>

#include <cstdio>

#include "driver.h"
#include "notification_area.h"
#include "test_support.h"

namespace ekdriver {
namespace {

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
  const ekranix::testing::Picture cells = ScreenRect(client.left, client.top, client.right, client.bottom);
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

}  // namespace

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

int Balloon(const Arguments& args) { return ShownTip(args, true); }

int Tooltip(const Arguments& args) { return ShownTip(args, false); }

int Shell(const Arguments& args) {
  if (args.size() != 1) return 2;
  GetDesktopWindow();
  return Find({L"class:Shell_TrayWnd", args[0]});
}

int RefuseTray(const Arguments& args) { return RunStandInTray(args, -1, false, "refused"); }

int SlowTray(const Arguments& args) { return RunStandInTray(args, 0, true, "passed"); }

}  // namespace ekdriver
