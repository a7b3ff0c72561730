/*
 * Builds the tray menu, loads the pictures its items use and carries out the commands chosen from
 * it. The command ids tie building and running together: BuildTrayMenu hands them to the menu
 * layer, and RunMenuCommand switches on the same constants. LoadMenuIcons stands apart from both
 * and links small and larger icons by their handles, not by command id.
 */
#include "app/tray_menu.h"

#include <windows.h>

#include "app/app_state.h"
#include "app/settings_window.h"
#include "ekranix_version.h"
#include "embedded_icons.h"
#include "imaging/image_objects.h"
#include "menuskin/menu_registration_win.h"
#include "windowing/popup_menus.h"
#include "windowing/requesters.h"
#include "windowing/shell_utilities.h"
#include "windowing/window_objects.h"

namespace ekranix::app {

namespace {

constexpr std::uint32_t kInformationIcon = 64;  // MB_ICONINFORMATION, with one OK button

struct StyleItem {
  int id;
  const char* text;
};

// BuildTrayMenu appends these in table order, so the order here is the order on screen.
constexpr StyleItem kStyleItems[] = {
    {5, "Стандартный"}, {6, "Офис 2000"},  {7, "Офис XP"}, {8, "Офис 2003"},
    {9, "Фиолетовый"},  {10, "Чёрный"},    {11, "Серый"},  {12, "Зелёный"},
};
// Only the two ends are checked at compile time; the ids between them have to be kept consecutive
// by hand.
static_assert(kStyleItems[0].id == MENU_STYLE_FIRST && kStyleItems[7].id == MENU_STYLE_LAST,
              "the style items run from the first style id to the last");

void OpenScreenshotFolder() {
  const std::wstring folder = runtime::ReadGadgetWideText(GADGET_FOLDER);
  // Without the kind test, the path of a document or program standing in the box would be opened
  // or started by the shell.
  if (folder.empty() || runtime::FileSizeOrKind(folder) != runtime::FILE_KIND_FOLDER) return;
  runtime::OpenWithShell(folder);  // a refusal is not reported
}

}  // namespace

std::string AboutText() {
  // The name is joined to the text by literal concatenation, so the macro has to stay a plain
  // string literal.
  return EKRANIX_NAME_AND_VERSION " — программа для снятия скриншотов с экрана компьютера\n"
         "PrintScreen — весь экран, Ctrl+PrintScreen — активное окно.\n"
         "Написана на C++17, собрана MinGW-w64 (i686) для Windows 7 и новее, проверена под Wine.\n"
         "Форматы снимков: BMP, JPEG (libjpeg-turbo), PNG (zlib).";
}

void BuildTrayMenu() {
  if (!runtime::CreatePopupMenuObject(TRAY_MENU)) return;
  runtime::AppendMenuItem(MENU_FOLDER, "Папка снимков");
  runtime::AppendMenuSeparator();
  // Everything appended from here to CloseSubmenu lands in the submenu, so the order of these
  // calls is the layout.
  runtime::OpenSubmenu("Стиль меню");
  for (const StyleItem& item : kStyleItems) runtime::AppendMenuItem(item.id, item.text);
  runtime::AppendMenuSeparator();
  runtime::AppendMenuItem(MENU_ICONS, "Значки");
  runtime::CloseSubmenu();
  runtime::AppendMenuItem(MENU_SETTINGS, "Настройки");
  runtime::AppendMenuItem(MENU_ABOUT, ABOUT_TITLE);
  runtime::AppendMenuSeparator();
  runtime::AppendMenuItem(MENU_EXIT, "Выход");
}

void LoadMenuIcons() {
  struct MenuIcon {
    int image;
    const resources::EmbeddedIcon& file;
    const resources::EmbeddedIcon* larger;  // a file for each of kLargerIconSizes
  };
  // In the order of their larger drawings' images.
  const MenuIcon icons[] = {
      {EXIT_ICON_IMAGE, resources::kExitIcon, resources::kExitIconLarger},
      {FOLDER_ICON_IMAGE, resources::kFolderIcon, resources::kFolderIconLarger},
      {SETTINGS_ICON_IMAGE, resources::kSettingsIcon, resources::kSettingsIconLarger},
      {ABOUT_ICON_IMAGE, resources::kAboutIcon, resources::kAboutIconLarger},
  };
  // Runs on through both loops and is never reset: exit gets images 6 to 8, folder 9 to 11,
  // settings 12 to 14 and about 15 to 17. Reordering the table therefore renumbers the drawings.
  int image = MENU_ICON_DRAWING_IMAGE_FIRST;
  for (const MenuIcon& icon : icons) {
    // The small icon has to be loaded before its larger ones, because its handle is what each of
    // them is registered under.
    imaging::CatchIconImage(icon.image, icon.file.data, icon.file.size);
    const auto base_icon = reinterpret_cast<HICON>(imaging::ImageObjectHandle(icon.image));
    // The 3 has to agree with the length of kLargerIconSizes and of every `larger` array.
    for (int size = 0; size < 3; ++size, ++image) {
      const resources::EmbeddedIcon& file = icon.larger[size];
      imaging::CatchIconImage(image, file.data, file.size);
      menuskin::MenuSkinAddIconDrawing(base_icon, resources::kLargerIconSizes[size],
                                       reinterpret_cast<HICON>(imaging::ImageObjectHandle(image)));
    }
  }
}

void RunMenuCommand(int item) {
  switch (item) {
    case MENU_FOLDER:
      OpenScreenshotFolder();
      break;
    case MENU_SETTINGS:
      ShowSettingsWindow();
      break;
    case MENU_ABOUT:
      runtime::ShowMessage(ABOUT_TITLE, AboutText(), kInformationIcon);
      break;
    case MENU_EXIT:
      RequestQuit();
      break;
    // The style ids and MENU_ICONS end here too, without effect.
    default:
      break;
  }
}

}  // namespace ekranix::app
