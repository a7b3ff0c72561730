#include "app/settings_window.h"

#include "app/shot_names.h"

namespace ekranix::app {

std::int32_t EkranTypeFromOptions(int bmp, int jpeg, int png, std::int32_t current) {
  const int option = SelectedFormatOption(bmp, jpeg, png);
  return option < 0 ? current : option;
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

const char* KeyNotTakenNote(bool activeWindowKey) {
  return activeWindowKey ? "Ctrl + PrintScreen занята другой программой и не работает"
                         : "PrintScreen занята другой программой и не работает";
}

std::string KeysNotTakenMessage(bool wholeScreenKey, bool activeWindowKey) {
  if (wholeScreenKey && activeWindowKey)
    return "Клавиши PrintScreen и Ctrl + PrintScreen заняты другой программой. Снимки по ним не делаются.";
  if (wholeScreenKey) return "Клавиша PrintScreen занята другой программой. Снимки всего экрана не делаются.";
  if (activeWindowKey)
    return "Сочетание Ctrl + PrintScreen занято другой программой. Снимки активного окна не делаются.";
  return "";
}

}  // namespace ekranix::app
