#include "app/tray_menu.h"

#include "app/app_state.h"

namespace ekranix::app {

void RunMenuCommand(int item) {
  switch (item) {
    case MENU_EXIT:
      QuitRequested = 1;
      break;
    default:
      break;
  }
}

}  // namespace ekranix::app
