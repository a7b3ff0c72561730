#include "app/shot_failures.h"

#include <optional>

#include "app/app_state.h"
#include "runtime/tray_icons.h"

namespace ekranix::app {

namespace {

static_assert(runtime::TRAY_BALLOON_WARNING == 2 && runtime::TRAY_BALLOON_ERROR == 3);

struct ShotFailureState {
  std::optional<ShotFailure> lastShown;  // the failure whose balloon was shown last
};
ShotFailureState state;

}  // namespace

int ReportShotFailure(const ShotFailure& failure) {
  if (state.lastShown && IsSameShotFailure(*state.lastShown, failure) && runtime::TrayBalloonIsUp(APP_TRAY_ICON)) return 0;
  const ShotFailureText message = ShotFailureMessage(failure);
  if (!runtime::ShowTrayBalloon(APP_TRAY_ICON, message.title, message.text, message.balloonKind)) return 0;
  state.lastShown = failure;
  return 1;
}

}  // namespace ekranix::app
