#pragma once
// The tray menu, popup menu 0: its items and command ids, and its four commands. The style
// items and the icons item belong to the menu style selection; their ids are here because
// the menu is built here.
#include <string>

namespace ekranix::app {

constexpr int TRAY_MENU = 0;  // popup menu number

constexpr int MENU_FOLDER = 1;
constexpr int MENU_SETTINGS = 2;
constexpr int MENU_ABOUT = 3;
constexpr int MENU_EXIT = 4;
constexpr int MENU_STYLE_FIRST = 5;  // "Стандартный"; then the seven skin styles
constexpr int MENU_STYLE_LAST = 12;  // "Зелёный"
constexpr int MENU_ICONS = 18;       // "Значки", the check item under the styles

// The about box: its title, and its text, whose lines are separated by line feeds.
constexpr char ABOUT_TITLE[] = "О программе";
std::string AboutText();

// Makes popup menu 0, top to bottom:
//   1 "Папка снимков", separator, submenu "Стиль меню" (5 to 12: the eight styles,
//   separator, 18 "Значки"), 2 "Настройки", 3 "О программе", separator, 4 "Выход".
// Nothing checked or disabled. When the menu cannot be made, nothing else is done.
void BuildTrayMenu();

// Image 1 is the tray icon's picture (the tray icon keeps a copy of its own); the shots
// leave it alone.
constexpr int TRAY_PICTURE_IMAGE = 1;
// The menu icons' images, loaded at start-up from their files, and their larger drawings,
// images 6 to 17: for each of the four in the order exit, folder, settings, about, 20, 24
// and 32 pixels.
constexpr int EXIT_ICON_IMAGE = 2;
constexpr int FOLDER_ICON_IMAGE = 3;
constexpr int SETTINGS_ICON_IMAGE = 4;
constexpr int ABOUT_ICON_IMAGE = 5;
constexpr int MENU_ICON_DRAWING_IMAGE_FIRST = 6;
// Loads images 2 to 5 from their files and images 6 to 17 from the larger drawings, and
// gives the skin engine each larger one as a drawing of its 16-pixel icon, for menus
// painted at 120, 144 and 192 DPI.
void LoadMenuIcons();

// Carries out the command of an EVENT_MENU event; other ids do nothing.
//   1: opens the folder in the settings window's folder box (as it stands, stored or not)
//      in the shell's file browser, when the box names an existing folder; else nothing.
//   2: shows the settings window.  3: the about box.  4: asks the loop to end.
void RunMenuCommand(int item);

}  // namespace ekranix::app
