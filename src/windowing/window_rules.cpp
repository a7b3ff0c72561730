/*
 * Works out window styles, rectangles, focus steps and window choices from plain numbers and
 * lists. Nothing here calls the system or keeps state, so the functions can be called in any order
 * and depend on their arguments alone. The window code gathers screen sizes, DPIs and flags,
 * passes them in and applies the results.
 */
#include "windowing/window_rules.h"

#include <algorithm>
#include <utility>

#include "windowing/window_objects.h"

namespace ekranix::runtime {

namespace {
constexpr std::uint32_t kLayerFlags = WINDOW_SCREEN_CENTRED | WINDOW_PARENT_CENTRED | WINDOW_INVISIBLE;
constexpr std::uint32_t kCaption = 0x00C00000;  // WS_CAPTION
}  // namespace

std::uint32_t WindowStyleFromFlags(std::uint32_t flags) {
  // Flags of 0x1 alone hold no system style and give 0x00C00000.
  if ((flags & ~kLayerFlags) == 0) flags |= kCaption;
  return flags & ~kLayerFlags;
}

Placement CentredOnScreen(int outer_width, int outer_height, int screen_width, int screen_height) {
  Placement placement;
  placement.width = std::min(outer_width, screen_width);
  placement.height = std::min(outer_height, screen_height);
  placement.x = (screen_width - placement.width) / 2;
  placement.y = (screen_height - placement.height) / 2;
  return placement;
}

Placement CentredOnWindow(int outer_width, int outer_height, const Placement& area) {
  Placement placement;
  placement.width = outer_width;
  placement.height = outer_height;
  // An area at x 50, 400 wide, and a window 600 wide give 50 - 100 = -50, held at 0.
  placement.x = std::max(0, area.x + (area.width - outer_width) / 2);
  placement.y = std::max(0, area.y + (area.height - outer_height) / 2);
  return placement;
}

SpinLayout LayOutSpin(int x, int y, int width, int height) {
  const int arrows = height / 2;
  SpinLayout layout;
  layout.box = Placement{x, y, width - arrows, height};
  layout.arrows = Placement{x + width - arrows, y, arrows, height};
  return layout;
}

bool WindowNeedsLayoutForDpi(int laid_out_dpi, int monitor_dpi) { return monitor_dpi > 0 && monitor_dpi != laid_out_dpi; }

int ClampToRange(int value, int minimum, int maximum) {
  if (minimum > maximum) std::swap(minimum, maximum);
  return std::min(std::max(value, minimum), maximum);
}

int NextTabStop(const std::vector<bool>& eligible, int current, bool forward) {
  const int count = static_cast<int>(eligible.size());
  // From outside the window the walk starts just before the first (or after the last) control.
  int position = current >= 0 && current < count ? current : (forward ? -1 : count);
  // At most count steps, the last of which comes back to the starting control, so a sole eligible
  // control keeps the focus.
  for (int tried = 0; tried < count; ++tried) {
    // Adding count keeps the remainder from going negative: back from 0 among 5 gives 4.
    position = forward ? (position + 1) % count : (position - 1 + count) % count;
    if (eligible[position]) return position;
  }
  return -1;
}

int WindowUnderShellClick(const std::vector<ZOrderWindow>& windows) {
  int on_top = -1;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const ZOrderWindow& window = windows[i];
    if (!window.shown || window.toolWindow || window.minimized || window.shellOrOurs) continue;
    // Ends the search at once, even if an always-on-top window was remembered earlier.
    if (!window.alwaysOnTop) return static_cast<int>(i);
    if (on_top < 0) on_top = static_cast<int>(i);
  }
  return on_top;
}

}  // namespace ekranix::runtime
