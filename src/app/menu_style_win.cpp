#include <windows.h>

#include "app/menu_style.h"
#include "app/settings.h"
#include "app/tray_menu.h"
#include "imaging/image_objects.h"
#include "menuskin/menu_registration_win.h"
#include "menuskin/registered_menus.h"
#include "menuskin/skin_style.h"
#include "windowing/popup_menus.h"

namespace ekranix::app {

namespace {

// The four command items and the image each shows while icons are on.
struct ItemIcon {
  int item;
  imaging::ImageNumber image;
};
constexpr ItemIcon kItemIcons[] = {{MENU_FOLDER, FOLDER_ICON_IMAGE},
                                   {MENU_SETTINGS, SETTINGS_ICON_IMAGE},
                                   {MENU_ABOUT, ABOUT_ICON_IMAGE},
                                   {MENU_EXIT, EXIT_ICON_IMAGE}};

HMENU TrayMenuHandle() { return reinterpret_cast<HMENU>(runtime::MenuObjectHandle(TRAY_MENU)); }

void TickStyleItems(int first, int ticked) {
  for (int id = first; id <= MENU_STYLE_LAST; ++id) runtime::SetMenuItemChecked(TRAY_MENU, id, id == ticked ? 1 : 0);
}

// A system look change while a menu is open waits for it to close.
struct MenuStyleState {
  bool menuLoopOpen = false;
  bool lookChangedInMenuLoop = false;
};
MenuStyleState state;

}  // namespace

bool HighContrastIsOn() {
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof contrast;
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

void ApplyMenuStyle(int style, int icons) { ApplyMenuStyleFor(style, icons, HighContrastIsOn()); }

void ApplyMenuStyleFor(int style, int icons, bool high_contrast) {
  const HMENU menu = TrayMenuHandle();
  const int skin_style = SkinStyleForDrawing(style, high_contrast);
  if (skin_style >= 0) {
    // Registering converts every item anew and clears every icon.
    menuskin::MenuSkinEnable(menu, 1, menuskin::MENU_MODE_POPUP);
    menuskin::MenuSkinSetStyle(skin_style);
    runtime::SetMenuItemChecked(TRAY_MENU, MENU_ICONS, icons);
    runtime::SetMenuItemDisabled(TRAY_MENU, MENU_ICONS, 0);
    if (icons == 1) {
      for (const ItemIcon& entry : kItemIcons)
        menuskin::MenuSkinSetItemIcon(menu, static_cast<UINT>(entry.item),
                                      reinterpret_cast<HICON>(imaging::ImageObjectHandle(entry.image)));
    }
    // Item 5 is left alone: a skin style is reached from system drawing only through a
    // style command, which has set all eight items already.
    TickStyleItems(MENU_STYLE_FIRST + 1, style + MENU_STYLE_FIRST);
  } else {
    // In high contrast the stored style keeps its tick: the setting is not changed.
    TickStyleItems(MENU_STYLE_FIRST, StyleItemOfMenuStyle(style));
    menuskin::MenuSkinEnable(menu, 0, menuskin::MENU_MODE_POPUP);
    // Shown unticked and greyed; IconState itself stays as it is.
    runtime::SetMenuItemChecked(TRAY_MENU, MENU_ICONS, 0);
    runtime::SetMenuItemDisabled(TRAY_MENU, MENU_ICONS, 1);
  }
}

int FollowSystemLookChange(std::uint32_t message) {
  switch (message) {
    case WM_ENTERMENULOOP:
      state.menuLoopOpen = true;
      return 0;
    case WM_EXITMENULOOP:
      state.menuLoopOpen = false;
      if (!state.lookChangedInMenuLoop) return 0;
      state.lookChangedInMenuLoop = false;
      break;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED:
      if (state.menuLoopOpen) {
        // Converting the items of a menu on the screen is left until it closes.
        state.lookChangedInMenuLoop = true;
        return 0;
      }
      break;
    default:
      return 0;
  }
  ApplyMenuStyle(CurrentSettings().StyleMenu, CurrentSettings().IconState);
  return 1;
}

int RunMenuStyleCommand(int item) {
  Settings& settings = CurrentSettings();
  if (item >= MENU_STYLE_FIRST && item <= MENU_STYLE_LAST) {
    TickStyleItems(MENU_STYLE_FIRST, item);
    settings.StyleMenu = item - MENU_STYLE_FIRST;
  } else if (item == MENU_ICONS) {
    settings.IconState = runtime::GetMenuItemChecked(TRAY_MENU, MENU_ICONS) ^ 1;
    runtime::SetMenuItemChecked(TRAY_MENU, MENU_ICONS, settings.IconState);
  } else {
    return 0;
  }
  ApplyMenuStyle(settings.StyleMenu, settings.IconState);
  if (!SaveMenuStyleSettings()) ReportSettingsNotSaved();
  return 1;
}

}  // namespace ekranix::app
