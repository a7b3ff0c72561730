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
// active; any other value shows none. Menu 0 is the tray menu; every operation that names it
// does nothing while it does not exist. The item ids are those of tray_menu.h.

namespace ekranix::app {

// The skin style a StyleMenu value selects, -1 for system drawing. Portable.
int SkinStyleOfMenuStyle(int style);

// Applies the two menu settings to menu 0: registration with the skin engine and its
// style, the icons, the style items' check marks and the state of the icons item.
// Windows only (menu_style_win.cpp), as the rest below.
void ApplyMenuStyle(int style, int icons);

// The style commands 5 to 12 and the icons command 18: they change StyleMenu or IconState,
// apply them and save both at once. Returns 1 for those ids, 0 (doing nothing) for others.
int RunMenuStyleCommand(int item);

}  // namespace ekranix::app
