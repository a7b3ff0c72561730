#pragma once
// The window layer's decisions that need no system: the style a window is made with, where
// a centred window goes, how a spin gadget splits its rectangle, and where Tab moves the focus.
#include <cstdint>
#include <vector>

namespace ekranix::runtime {

// The flags of OpenWindowObject without the layer's three bits, with WS_CAPTION added when
// the caller gave no system style at all.
std::uint32_t WindowStyleFromFlags(std::uint32_t flags);

struct Placement {
  int x = 0, y = 0, width = 0, height = 0;
};

// A window of the given outer size centred on the screen: the size is limited to the
// screen's, the position is the integer half of what is left.
Placement CentredOnScreen(int outer_width, int outer_height, int screen_width, int screen_height);

// Centred on another window's rectangle, never at a coordinate below 0.
Placement CentredOnWindow(int outer_width, int outer_height, const Placement& area);

// A spin gadget's rectangle split into its text box and, right of it, its arrows, which
// take half the height in width (integer division); both are full height.
struct SpinLayout {
  Placement box, arrows;
};
SpinLayout LayOutSpin(int x, int y, int width, int height);

// Whether a window laid out for laid_out_dpi must be laid out again on a monitor of
// monitor_dpi (0: the system cannot tell): only for a known DPI that differs.
bool WindowNeedsLayoutForDpi(int laid_out_dpi, int monitor_dpi);

// A spin gadget's position for a value given to it: the value held at the nearest end of
// the range from minimum to maximum (the two may come in either order).
int ClampToRange(int value, int minimum, int maximum);

// The index of the control that Tab (forward) or Shift+Tab takes the focus to, among the
// window's controls in creation order, of which eligible[i] says whether it is an enabled,
// visible tab stop. current is the index of the control that holds the focus, -1 when the
// focus is not in the window: then Tab goes to the first eligible control and Shift+Tab to
// the last. The walk wraps around. -1 when no control is eligible.
int NextTabStop(const std::vector<bool>& eligible, int current, bool forward);

// The window the user was working in when a click on the notification area gave the
// foreground to the shell's taskbar: among the top-level windows in Z order (topmost first),
// the first that is shown, is no tool window, is not minimized and belongs neither to the
// shell nor to this program; a window that is not always on top comes before one that is
// (the taskbar itself is always on top, the window that lost the foreground to it is not).
// Its index, -1 when there is none.
struct ZOrderWindow {
  bool shown;         // visible, with a non-empty rectangle
  bool toolWindow;    // WS_EX_TOOLWINDOW
  bool minimized;
  bool alwaysOnTop;   // WS_EX_TOPMOST
  bool shellOrOurs;   // of the shell's process or of this one
};
int WindowUnderShellClick(const std::vector<ZOrderWindow>& windows);

}  // namespace ekranix::runtime
