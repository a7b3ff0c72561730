/*
 * Picks the window to shoot from facts already gathered, without asking the system anything.
 */
#include "app/window_choice.h"

namespace ekranix::app {

namespace {

bool Shown(const WindowSeen& window) { return window.exists && window.visible && !window.cloaked; }

}  // namespace

WindowChoice ChooseWindowToShoot(const WindowChoiceFacts& facts) {
  // A remembered window that has closed or been hidden falls through to the foreground rules, so
  // with our hidden window in front the answer is CannotShoot.
  if ((facts.menuOpen || facts.foregroundIsOurHiddenWindow) && Shown(facts.beforeMenu)) return WindowChoice::BeforeMenu;
  if (!facts.foreground.exists) return WindowChoice::Nothing;
  return Shown(facts.foreground) ? WindowChoice::Foreground : WindowChoice::CannotShoot;
}

}  // namespace ekranix::app
