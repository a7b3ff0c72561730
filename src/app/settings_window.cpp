#include "app/settings_window.h"

#include "app/shot_names.h"

namespace ekranix::app {

std::int32_t EkranTypeFromOptions(int bmp, int jpeg, int png, std::int32_t current) {
  const int option = SelectedFormatOption(bmp, jpeg, png);
  return option < 0 ? current : option;
}

int QualityDisabledForType(std::int32_t ekran_type) {
  switch (ekran_type) {
    case 0:
    case 2:
      return 1;
    case 1:
      return 0;
    default:
      return -1;
  }
}

AutostartChange AutostartChangeFor(std::int32_t auto_run_state, const std::wstring& run_value,
                                   const std::wstring& command) {
  switch (auto_run_state) {
    case 1:
      return run_value == command ? AutostartChange::None : AutostartChange::Write;
    case 0:
      return AutostartChange::Delete;
    default:
      return AutostartChange::None;
  }
}

const char* KeyNotTakenNote(bool active_window_key) {
  return active_window_key ? "Ctrl + PrintScreen занята другой программой и не работает"
                           : "PrintScreen занята другой программой и не работает";
}

std::string KeysNotTakenMessage(bool whole_screen_key, bool active_window_key) {
  if (whole_screen_key && active_window_key)
    return "Клавиши PrintScreen и Ctrl + PrintScreen заняты другой программой. Снимки по ним не делаются.";
  if (whole_screen_key) return "Клавиша PrintScreen занята другой программой. Снимки всего экрана не делаются.";
  if (active_window_key)
    return "Сочетание Ctrl + PrintScreen занято другой программой. Снимки активного окна не делаются.";
  return "";
}

}  // namespace ekranix::app
