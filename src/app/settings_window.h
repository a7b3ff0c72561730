#pragma once
// Window 0, the settings window: hidden from start-up to shut-down, the owner of the tray
// icon and the target of the menu's commands and of the hotkeys.

namespace ekranix::app {

constexpr int SETTINGS_WINDOW = 0;

// Opens window 0 hidden, centred on the screen.
void BuildSettingsWindow();

}  // namespace ekranix::app
