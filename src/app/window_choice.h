#pragma once
// Which window Ctrl+PrintScreen shoots. The foreground window, as a rule. But the tray menu
// brings the program's hidden window 0 to the front for itself, and it stays there after
// the menu has closed until the user clicks elsewhere: a shot with the menu open, or while
// that hidden window is still in front, is of the window the user was working in before the
// menu (remembered by ShowPopupMenu), as long as it still exists and is shown. A window that
// is not visible or is cloaked (a window of another virtual desktop, a suspended app) is
// never shot: the user is told that it cannot be.
#include <cstdint>

namespace ekranix::app {

// What is known of one window.
struct WindowSeen {
  bool exists;
  bool visible;  // IsWindowVisible
  bool cloaked;  // the desktop window manager hides it (DWMWA_CLOAKED)
};

struct WindowChoiceFacts {
  WindowSeen foreground;
  bool foregroundIsOurHiddenWindow;  // the foreground window is window 0, not shown
  bool menuOpen;                     // the tray menu is open now
  WindowSeen beforeMenu;             // the foreground window when the menu last opened
};

enum class WindowChoice {
  Nothing,     // no foreground window: nothing to shoot, nothing to say
  Foreground,
  BeforeMenu,  // the window that was in front before the tray menu
  CannotShoot, // the window in question is not shown: a balloon, no file
};

WindowChoice ChooseWindowToShoot(const WindowChoiceFacts& facts);

// --- Windows ------------------------------------------------------------------------------
// The window to shoot now (an HWND, 0 unless the choice is Foreground or BeforeMenu), and the
// choice; for CannotShoot, window is the window that cannot be shot.
struct WindowToShoot {
  WindowChoice choice;
  std::intptr_t window;
};
WindowToShoot WindowTheUserMeans();

}  // namespace ekranix::app
