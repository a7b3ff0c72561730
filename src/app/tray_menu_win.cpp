#include "app/tray_menu.h"

#include "app/app_state.h"
#include "app/settings_window.h"

namespace ekranix::app {

void RunMenuCommand(int item) {
  switch (item) {
    case MENU_SETTINGS:
      ShowSettingsWindow();
      break;
    case MENU_EXIT:
      QuitRequested = 1;
      break;
    default:
      break;
  }
}

}  // namespace ekranix::app
