#include "app/shot_failures.h"

#include <optional>

#include "app/app_state.h"
#include "runtime/tray_icons.h"

namespace ekranix::app {

namespace {

static_assert(runtime::TRAY_BALLOON_WARNING == 2 && runtime::TRAY_BALLOON_ERROR == 3);

// The failure whose balloon was shown last.
std::optional<ShotFailure> last_shown;

}  // namespace

int ReportShotFailure(const ShotFailure& failure) {
  if (last_shown && IsSameShotFailure(*last_shown, failure) && runtime::TrayBalloonIsUp(APP_TRAY_ICON)) return 0;
  const ShotFailureText message = ShotFailureMessage(failure);
  if (!runtime::ShowTrayBalloon(APP_TRAY_ICON, message.title, message.text, message.balloon_kind)) return 0;
  last_shown = failure;
  return 1;
}

}  // namespace ekranix::app
