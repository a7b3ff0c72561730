#pragma once
// The screenshot commands' decisions that need no system: how the screen is copied, in which
// DPI context, and which part of a window a window shot takes. The calls around them live in
// screenshots_win.cpp.
#include <cstdint>
#include <vector>

namespace ekranix::app {

// A rectangle in screen pixels, right and bottom outside it.
struct ScreenRect {
  int left;
  int top;
  int right;
  int bottom;
};

// --- The copy ---------------------------------------------------------------------------
constexpr std::uint32_t COPY_SOURCE = 0x00CC0020;   // SRCCOPY
constexpr std::uint32_t COPY_LAYERED = 0x40000000;  // CAPTUREBLT
// BitBlt's operation for a screen copy: with CAPTUREBLT, so that layered windows (tooltips,
// fading menus and their shadows, notifications, many programs' popups) are in the picture
// as the screen shows them; without it in a remote session, where it makes the cursor
// flicker.
std::uint32_t ScreenCopyOperation(bool remote_session);

// --- The DPI context --------------------------------------------------------------------
// The grab reads the screen in physical pixels whatever awareness the process was given (a
// user's "Override high DPI scaling: System" makes it unaware). What the system offers:
struct DpiFunctions {
  bool threadContext;     // SetThreadDpiAwarenessContext (Windows 10 1607 on)
  bool processAwareness;  // SetProcessDpiAwareness (8.1 on)
  bool processAware;      // SetProcessDPIAware (Vista on)
};
enum DpiStep : int {
  DPI_THREAD_PER_MONITOR_V2 = 1,  // for this thread, undone after the grab (Windows 10 1703 on)
  DPI_THREAD_PER_MONITOR = 2,     // the same where version 2 is unknown
  DPI_PROCESS_PER_MONITOR = 3,    // for the process, for good: no thread context exists
  DPI_PROCESS_SYSTEM = 4,
};
// The steps to try in order until one succeeds. A process-wide step is only for systems
// without thread contexts; it fails harmlessly where the awareness is set already.
std::vector<DpiStep> DpiStepsForGrab(const DpiFunctions& system);

// --- The window shot --------------------------------------------------------------------
struct WindowPlacement {
  ScreenRect window;         // its visible rectangle (frame bounds or window rectangle)
  bool minimized;
  bool maximized;
  bool onAMonitor;           // some part of it lies on a monitor
  ScreenRect monitor;        // the monitor it is on most, when onAMonitor
  ScreenRect virtualScreen;  // all monitors together
};
// The part of the screen a window shot takes: the window's rectangle, for a maximized one
// within its monitor (its frame runs past the monitor's edge), and within the virtual screen
// always, so that no black strips come out. false when the window is not to be shot: it is
// minimized, lies on no monitor, or nothing of it is left.
bool WindowShotRect(const WindowPlacement& placement, ScreenRect* shot);

}  // namespace ekranix::app
