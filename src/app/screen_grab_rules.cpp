/*
 * Pure functions without shared state: the caller gathers the system's facts and gets back a blit
 * code, an ordered list of DPI steps or a clipped rectangle.
 */
#include "app/screen_grab_rules.h"

#include <algorithm>

namespace ekranix::app {

namespace {

ScreenRect Intersection(const ScreenRect& a, const ScreenRect& b) {
  // Rectangles that do not overlap give right <= left or bottom <= top, which IsEmpty then
  // reports.
  return ScreenRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const ScreenRect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

}  // namespace

std::uint32_t ScreenCopyOperation(bool remote_session) {
  return remote_session ? COPY_SOURCE : COPY_SOURCE | COPY_LAYERED;
}

std::vector<DpiStep> DpiStepsForGrab(const DpiFunctions& system) {
  if (system.threadContext) return {DPI_THREAD_PER_MONITOR_V2, DPI_THREAD_PER_MONITOR};
  std::vector<DpiStep> steps;
  if (system.processAwareness) steps.push_back(DPI_PROCESS_PER_MONITOR);
  if (system.processAware) steps.push_back(DPI_PROCESS_SYSTEM);
  return steps;
}

bool WindowShotRect(const WindowPlacement& placement, ScreenRect* shot) {
  if (placement.minimized || !placement.onAMonitor) return false;
  ScreenRect rect = placement.window;
  // A window of -8, -8, 1928, 1048 on a monitor of 0, 0, 1920, 1080 becomes 0, 0, 1920, 1048.
  if (placement.maximized) rect = Intersection(rect, placement.monitor);
  rect = Intersection(rect, placement.virtualScreen);
  if (IsEmpty(rect)) return false;
  *shot = rect;
  return true;
}

}  // namespace ekranix::app
