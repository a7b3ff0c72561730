#pragma once
// The tray menu's command ids and what they do.

namespace ekranix::app {

constexpr int MENU_FOLDER = 1;
constexpr int MENU_SETTINGS = 2;
constexpr int MENU_ABOUT = 3;
constexpr int MENU_EXIT = 4;

// Carries out the command of an EVENT_MENU event; other ids do nothing.
void RunMenuCommand(int item);

}  // namespace ekranix::app
