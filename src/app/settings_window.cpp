#include "app/settings_window.h"

namespace ekranix::app {

std::int32_t EkranTypeFromOptions(int bmp, int jpeg, int png, std::int32_t current) {
  if (bmp == 1) return 0;
  if (jpeg == 1) return 1;
  if (png == 1) return 2;
  return current;
}

int QualityDisabledForType(std::int32_t ekranType) {
  switch (ekranType) {
    case 0:
    case 2:
      return 1;
    case 1:
      return 0;
    default:
      return -1;
  }
}

AutostartChange AutostartChangeFor(std::int32_t autoRunState, const std::wstring& runValue,
                                   const std::wstring& command) {
  switch (autoRunState) {
    case 1:
      return runValue == command ? AutostartChange::None : AutostartChange::Write;
    case 0:
      return AutostartChange::Delete;
    default:
      return AutostartChange::None;
  }
}

}  // namespace ekranix::app
