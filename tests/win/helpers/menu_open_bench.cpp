// menu_open_bench [OPENINGS]: how long the tray menu takes to open, in every menu style.
// Run inside a Wine session (scripts/bench does that); not a test.
//
// The program's own pieces are put together as Ekranix.exe puts them: window 0 of the
// window layer with a hook that hands every message to the menu skin engine, tray icon 1 on
// it, menu 0 from BuildTrayMenu with its style from ApplyMenuStyle, the event wait and
// ShowPopupMenu for the right click. A real X right click (xdotool) on the icon in the
// "Wine System Tray" window opens the menu. The time runs from the tray callback of the
// button's release reaching window 0 to the menu loop's first idle moment (WM_ENTERIDLE),
// which comes once the popup has been painted whole; the menu is then cancelled. The
// column and gradient images are built anew in every paint, as always.
//
// Prints, for each style, the median, the fastest and the slowest of OPENINGS openings
// (20 unless given; one opening more is made first and not counted), and the ratio of its
// median to the system drawing's median of the same run. The menu is painted at the DPI the
// program starts with (LogPixels; scripts/bench runs it at 96 and at 144 DPI).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/menu_style.h"
#include "app/tray_menu.h"
#include "imaging/image_objects.h"
#include "menuskin/menu_registration_win.h"
#include "menuskin/skin_style.h"
#include "notification_area.h"
#include "windowing/popup_menus.h"
#include "windowing/tray_icons.h"
#include "windowing/window_objects.h"
#include "test_support.h"

using namespace ekranix;

namespace {

struct Opening {
  LARGE_INTEGER released{};  // the tray callback of the right button's release
  LARGE_INTEGER idle{};      // the first WM_ENTERIDLE of the menu loop
  bool timed = false;
  int items_drawn = 0;       // whole-item paints (ODA_DRAWENTIRE) before that
};
Opening opening;

std::intptr_t BenchHook(std::intptr_t window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (message == runtime::TRAY_CALLBACK_MESSAGE && static_cast<UINT>(lparam) == WM_RBUTTONUP && !opening.timed &&
      opening.released.QuadPart == 0)
    QueryPerformanceCounter(&opening.released);
  if (message == WM_DRAWITEM && !opening.timed) {
    const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
    if (draw->CtlType == ODT_MENU && draw->itemAction == ODA_DRAWENTIRE) ++opening.items_drawn;
  }
  menuskin::MenuSkinWindowProc(reinterpret_cast<HWND>(window), message, static_cast<WPARAM>(wparam),
                               static_cast<LPARAM>(lparam));
  if (message == WM_ENTERIDLE && wparam == MSGF_MENU && !opening.timed) {
    QueryPerformanceCounter(&opening.idle);
    opening.timed = true;
    PostMessageW(reinterpret_cast<HWND>(window), WM_CANCELMODE, 0, 0);
  }
  return runtime::HOOK_PASS_ON;
}

// One opening by a right click on the icon; false when the menu did not open in time.
bool OpenOnce(const POINT& icon, std::intptr_t window, double* ms, int* items_drawn) {
  opening = Opening{};
  // In the background, so that this thread is already waiting when the click arrives.
  ekranix::testing::RunUnixShell("xdotool mousemove " + std::to_string(icon.x) + " " + std::to_string(icon.y) +
                                 " click 3 &");
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 10000) {
    if (!runtime::IsWindowObject(0)) return false;
    // A timer wakes the wait should the click never arrive.
    const UINT_PTR timer = SetTimer(nullptr, 0, 500, nullptr);
    const int kind = runtime::WaitEvent();
    KillTimer(nullptr, timer);
    if (kind == runtime::EVENT_SYSTRAY && runtime::EventTypeCode() == runtime::TRAY_RIGHT_CLICK) {
      runtime::ShowPopupMenu(app::TRAY_MENU, window);
      if (!opening.timed) return false;
      LARGE_INTEGER frequency;
      QueryPerformanceFrequency(&frequency);
      *ms = 1000.0 * static_cast<double>(opening.idle.QuadPart - opening.released.QuadPart) /
            static_cast<double>(frequency.QuadPart);
      *items_drawn = opening.items_drawn;
      return true;
    }
  }
  return false;
}

struct StyleRun {
  int style_menu;
  const char* name;
};
constexpr StyleRun kRuns[] = {
    {3, "skin style 2 (StyleMenu 3, the default)"}, {0, "standard, system drawing (StyleMenu 0)"},
    {1, "skin style 0 (StyleMenu 1)"},              {2, "skin style 1 (StyleMenu 2)"},
    {4, "skin style 3 (StyleMenu 4)"},              {5, "skin style 4 (StyleMenu 5)"},
    {6, "skin style 5 (StyleMenu 6)"},              {7, "skin style 6 (StyleMenu 7)"},
};

}  // namespace

int main(int argc, char** argv) {
  const int openings = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

  runtime::InitWindowLayer();
  runtime::InitTrayIcons();
  imaging::InitImageObjects();
  imaging::InitDrawing();
  menuskin::MenuSkinInit();
  const std::intptr_t window =
      runtime::OpenWindowObject(0, 0, 0, 200, 100, "menu_open_bench", runtime::WINDOW_INVISIBLE);
  runtime::SetWindowHook(BenchHook);
  app::LoadMenuIcons();
  app::BuildTrayMenu();
  const std::intptr_t picture = ekranix::testing::CatchTrayPicture();
  if (!window || !runtime::AddTrayIconWhenShellIsReady(1, window, picture, 30000)) {
    std::fprintf(stderr, "menu_open_bench: no tray icon\n");
    return 1;
  }
  // The icon is the only one: the first square slot of the tray window's client area.
  HWND tray_window = nullptr;
  for (int attempt = 0; attempt < 100 && !(tray_window = FindWindowW(nullptr, L"Wine System Tray")); ++attempt)
    Sleep(100);
  RECT tray{};
  if (!tray_window || !GetClientRect(tray_window, &tray) || tray.bottom <= tray.top) {
    std::fprintf(stderr, "menu_open_bench: no Wine System Tray window\n");
    return 1;
  }
  MapWindowPoints(tray_window, nullptr, reinterpret_cast<POINT*>(&tray), 2);
  const int slot = tray.bottom - tray.top;
  const POINT icon{tray.left + slot / 2, tray.top + slot / 2};

  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  std::printf("Tray menu opening at %d DPI: right-button release to the popup painted whole, %d openings each, in ms\n",
              dpi, openings);
  std::printf("%-42s %8s %8s %8s %6s %9s\n", "style", "median", "fastest", "slowest", "items", "/standard");
  int status = 0;
  // The system drawing's median first, so that every style's ratio can be given beside it.
  std::vector<StyleRun> runs(std::begin(kRuns), std::end(kRuns));
  std::stable_partition(runs.begin(), runs.end(), [](const StyleRun& run) { return run.style_menu == 0; });
  double standard = 0;
  for (const StyleRun& run : runs) {
    app::ApplyMenuStyle(run.style_menu, 1);
    std::vector<double> times;
    int items_drawn = 0;
    for (int i = 0; i <= openings; ++i) {
      double ms = 0;
      if (!OpenOnce(icon, window, &ms, &items_drawn)) {
        std::fprintf(stderr, "menu_open_bench: the menu did not open (%s)\n", run.name);
        return 1;
      }
      if (i > 0) times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    if (run.style_menu == 0) standard = median;
    std::printf("%-42s %8.2f %8.2f %8.2f %6d %9.2f\n", run.name, median, times.front(), times.back(), items_drawn,
                standard > 0 ? median / standard : 0.0);
    std::fflush(stdout);
  }
  runtime::RemoveAllTrayIcons();
  runtime::CloseAllWindowObjects();
  return status;
}
