#include "app/shot_failures.h"

#include <optional>

#include "app/app_state.h"
#include "ekranix_version.h"
#include "runtime/tray_icons.h"

namespace ekranix::app {

namespace {

static_assert(runtime::TRAY_BALLOON_WARNING == 2 && runtime::TRAY_BALLOON_ERROR == 3);
static_assert(sizeof(wchar_t) == sizeof(char16_t));

struct ShotFailureState {
  std::optional<ShotFailure> lastShown;  // the failure whose balloon was shown last
  bool tipSaysFailure = false;           // the tooltip names a failure
};
ShotFailureState state;

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

int ReportShotFailure(const ShotFailure& failure) {
  if (runtime::SetTrayIconTip(APP_TRAY_ICON, Wide(ShotFailureTip(failure, EKRANIX_NAME_AND_VERSION))))
    state.tipSaysFailure = true;
  if (state.lastShown && IsSameShotFailure(*state.lastShown, failure) && runtime::TrayBalloonIsUp(APP_TRAY_ICON)) return 0;
  const ShotFailureText message = ShotFailureMessage(failure);
  if (!runtime::ShowTrayBalloon(APP_TRAY_ICON, Wide(message.title), Wide(message.text), message.balloonKind)) return 0;
  state.lastShown = failure;
  return 1;
}

void ReportShotSaved() {
  if (!state.tipSaysFailure) return;
  if (runtime::SetTrayIconTip(APP_TRAY_ICON, Wide(u"" EKRANIX_NAME_AND_VERSION))) state.tipSaysFailure = false;
}

}  // namespace ekranix::app
