#include "app/settings_window.h"

#include "runtime/window_objects.h"

namespace ekranix::app {

void BuildSettingsWindow() {
  runtime::OpenWindowObject(SETTINGS_WINDOW, 275, 242, 383, 276, "Настройки Ekranix v1.0", 0x10C80001);
}

}  // namespace ekranix::app
