#pragma once
// How the tray menu is drawn: by the system, or by the menu skin engine in one of its seven
// styles, with or without icons on the four command items. The StyleMenu setting picks one
// of the eight style items of the "Стиль меню" submenu and a skin style:
//
//   StyleMenu  item  drawing             StyleMenu  item  drawing
//   0          5     the system          4          9     skin style 3
//   1          6     skin style 0        5          10    skin style 4
//   2          7     skin style 1        6          11    skin style 5
//   3          8     skin style 2        7          12    skin style 6
//
// Any other StyleMenu draws like 0. IconState 1 shows the icons while a skin style is
// active; any other value shows none. While the system's high-contrast theme is on, the menu
// is drawn by the system whatever StyleMenu says, in the user's colours; the settings stay
// as they are, and the stored style's item keeps the tick. Menu 0 is the tray menu; every operation that names it
// does nothing while it does not exist. The item ids are those of tray_menu.h.

#include <cstdint>

namespace ekranix::app {

// The skin style a StyleMenu value selects, -1 for system drawing. Portable.
int SkinStyleOfMenuStyle(int style);
// The same while the high-contrast theme is on or off: on, always -1.
int SkinStyleForDrawing(int style, bool high_contrast);
// The style item (5 to 12) that carries the tick for a StyleMenu value.
int StyleItemOfMenuStyle(int style);

// Applies the two menu settings to menu 0: registration with the skin engine and its
// style, the icons, the style items' check marks and the state of the icons item, for the
// high-contrast state the system reports now. Windows only (menu_style_win.cpp), as the
// rest below.
void ApplyMenuStyle(int style, int icons);
// The same for a given high-contrast state (true: on).
void ApplyMenuStyleFor(int style, int icons, bool high_contrast);
// Whether the system's high-contrast theme is on (SPI_GETHIGHCONTRAST).
bool HighContrastIsOn();

// The menu settings applied again when the system's colours, settings or theme change
// (WM_SYSCOLORCHANGE, WM_SETTINGCHANGE, WM_THEMECHANGED), so that the style built from the
// system colours and the high-contrast state follow them. While a menu is open (between
// WM_ENTERMENULOOP and WM_EXITMENULOOP) that waits until it closes. Offered every message of
// the program's windows; returns 1 when it applied the settings.
int FollowSystemLookChange(std::uint32_t message);

// The style commands 5 to 12 and the icons command 18: they change StyleMenu or IconState,
// apply them and save both at once. Returns 1 for those ids, 0 (doing nothing) for others.
int RunMenuStyleCommand(int item);

}  // namespace ekranix::app
