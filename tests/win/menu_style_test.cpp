// The menu style settings applied to the real tray menu 0: its registration with the skin
// engine, the style record, the icons, the check marks and the icons item; the style and
// icons commands with the preference file read back after each; and X clicks on the open
// menu, where a separator sends no command.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <string>
#include <vector>

#include "app/menu_style.h"
#include "app/settings.h"
#include "app/tray_menu.h"
#include "embedded_icons.h"
#include "imaging/image_objects.h"
#include "menu_skin_support.h"
#include "menuskin/menu_registration_win.h"
#include "menuskin/registered_menus.h"
#include "menuskin/skin_style.h"
#include "windowing/popup_menus.h"
#include "services/preferences.h"
#include "windowing/shell_utilities.h"
#include "services/wide_text.h"
#include "test_support.h"

using namespace ekranix;
using namespace ekranix::testing;
using app::ApplyMenuStyle;
using app::RunMenuStyleCommand;

namespace {

constexpr UINT kSeparator = static_cast<UINT>(-1);

// Menu 0 and its submenu, top to bottom, as BuildTrayMenu makes them.
struct TrayItem {
  UINT id;  // kSeparator for a separator, 0 for the submenu's own item
  std::wstring text;
};
const std::vector<TrayItem> kTopItems = {
    {1, L"Папка снимков"}, {kSeparator, L""}, {0, L"Стиль меню"}, {2, L"Настройки"},
    {3, L"О программе"},   {kSeparator, L""}, {4, L"Выход"},
};
const std::vector<TrayItem> kStyleItems = {
    {5, L"Стандартный"}, {6, L"Офис 2000"}, {7, L"Офис XP"}, {8, L"Офис 2003"},  {9, L"Фиолетовый"},
    {10, L"Чёрный"},     {11, L"Серый"},    {12, L"Зелёный"}, {kSeparator, L""}, {18, L"Значки"},
};

// The four command items and the image of each.
struct ItemImage {
  UINT item;
  int image;
};
constexpr ItemImage kItemImages[] = {{1, 3}, {2, 4}, {3, 5}, {4, 2}};

UINT ItemState(HMENU menu, UINT item, BOOL by_position = FALSE) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STATE;
  if (!GetMenuItemInfoW(menu, item, by_position, &info)) return 0xFFFFFFFFu;
  return info.fState;
}

// "5:0 6:1 ... 12:0 18:1": the check marks of the eight style items and the icons item.
std::string Ticks() {
  std::string ticks;
  for (int id : {5, 6, 7, 8, 9, 10, 11, 12, 18})
    ticks += std::to_string(id) + ":" + std::to_string(runtime::GetMenuItemChecked(0, id)) + " ";
  return ticks;
}
std::string TicksWith(int style_item, int icons_ticked) {
  std::string ticks;
  for (int id = 5; id <= 12; ++id) ticks += std::to_string(id) + ":" + (id == style_item ? "1 " : "0 ");
  return ticks + "18:" + std::to_string(icons_ticked) + " ";
}

bool IconsItemGreyed(HMENU menu) { return (ItemState(menu, 18) & MFS_GRAYED) != 0; }

// Every item of the menu and its submenu: owner-drawn with its text kept (skin), or of the
// string or separator type with its text (system).
void ExpectItemTypes(HMENU menu, bool owner_drawn, const std::string& context) {
  const HMENU styles = GetSubMenu(menu, 2);
  ASSERT_NE(styles, nullptr) << context;
  for (const auto& [items, in] : {std::make_pair(&kTopItems, menu), std::make_pair(&kStyleItems, styles)}) {
    ASSERT_EQ(GetMenuItemCount(in), static_cast<int>(items->size())) << context;
    for (size_t position = 0; position < items->size(); ++position) {
      const ItemTypeAndText item = ReadItem(in, static_cast<UINT>(position));
      const bool separator = (*items)[position].id == kSeparator;
      const UINT type = owner_drawn ? MFT_OWNERDRAW : (separator ? MFT_SEPARATOR : MFT_STRING);
      EXPECT_EQ(item.type, type) << context << ", position " << position;
      EXPECT_EQ(item.text, (*items)[position].text) << context << ", position " << position;
    }
  }
}

void ExpectIcons(HMENU menu, bool shown, const std::string& context) {
  for (const ItemImage& entry : kItemImages) {
    const ULONG_PTR data = ReadItem(menu, entry.item, FALSE).data;
    if (shown)
      EXPECT_EQ(data, static_cast<ULONG_PTR>(imaging::ImageObjectHandle(entry.image))) << context << ", item " << entry.item;
    else
      EXPECT_EQ(data, 0u) << context << ", item " << entry.item;
  }
}

void ExpectSkinStyle(int skin_style, const std::string& context) {
  menuskin::MenuSkinStyle want{};  // the colours only: no font is compared
  ASSERT_EQ(menuskin::FillMenuSkinStyle(skin_style, menuskin::ReadSystemMenuColours(), nullptr, &want), 1);
  const menuskin::MenuSkinStyle& got = menuskin::CurrentMenuSkinStyle();
  EXPECT_EQ(got.windowFrame, want.windowFrame) << context;
  EXPECT_EQ(got.selTop, want.selTop) << context;
  EXPECT_EQ(got.selBottom, want.selBottom) << context;
  EXPECT_EQ(got.selFrame, want.selFrame) << context;
  EXPECT_EQ(got.text, want.text) << context;
  EXPECT_EQ(got.columnLeft, want.columnLeft) << context;
  EXPECT_EQ(got.columnRight, want.columnRight) << context;
  EXPECT_EQ(got.separator, want.separator) << context;
}

class MenuStyleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    StartMenuSkinEngine();
    const resources::EmbeddedIcon* icons[] = {&resources::kExitIcon, &resources::kFolderIcon,
                                              &resources::kSettingsIcon, &resources::kAboutIcon};
    for (int image = 2; image <= 5; ++image)
      imaging::CatchIconImage(image, icons[image - 2]->data, icons[image - 2]->size);
  }
  void SetUp() override {
    menuskin::MenuSkinInit();
    app::BuildTrayMenu();
    menu_ = reinterpret_cast<HMENU>(runtime::MenuObjectHandle(0));
    ASSERT_NE(menu_, nullptr);
    for (int image = 2; image <= 5; ++image) ASSERT_NE(imaging::ImageObjectHandle(image), 0) << image;
    // A file of this test's own, not the program's.
    path_ = runtime::TemporaryDirectory() + L"Ekranix menu style test.ini";
    DeleteFileW(path_.c_str());
    app::SetIniPath(path_);
    app::SetIniCopyPath(L"");
    app::CurrentSettings() = app::Settings{};
  }
  void TearDown() override { DeleteFileW(path_.c_str()); }

  bool Registered() const { return menuskin::FindRegisteredMenu(menu_) != nullptr; }

  // StyleMenu and IconState as the preference file holds them; -99 for a missing key.
  std::pair<int, int> SavedMenuSettings() const {
    if (!runtime::OpenPreferenceFile(path_)) return {-100, -100};
    const int style = runtime::ReadPreferenceNumber("StyleMenu", -99);
    const int icons = runtime::ReadPreferenceNumber("IconState", -99);
    runtime::ClosePreferenceFile();
    return {style, icons};
  }

  HMENU menu_ = nullptr;
  std::wstring path_;
};

TEST_F(MenuStyleTest, ApplyMenuStyle_SkinStyle_RegistersSelectsTicksAndShowsIconsOnlyForIconStateOne) {
  for (int style = 1; style <= 7; ++style)
    for (int icons : {0, 1, 2, -1}) {
      const std::string context = "style " + std::to_string(style) + ", icons " + std::to_string(icons);
      app::BuildTrayMenu();
      menu_ = reinterpret_cast<HMENU>(runtime::MenuObjectHandle(0));
      menuskin::MenuSkinInit();
      ApplyMenuStyle(style, icons);
      ASSERT_TRUE(Registered()) << context;
      EXPECT_EQ(menuskin::FindRegisteredMenu(menu_)->mode, menuskin::MENU_MODE_POPUP) << context;
      ExpectItemTypes(menu_, true, context);
      ExpectSkinStyle(style - 1, context);
      // Any non-zero IconState ticks the item; only 1 puts the icons on.
      EXPECT_EQ(Ticks(), TicksWith(style + 5, icons != 0 ? 1 : 0)) << context;
      EXPECT_FALSE(IconsItemGreyed(menu_)) << context;
      ExpectIcons(menu_, icons == 1, context);
    }
}

TEST_F(MenuStyleTest, ApplyMenuStyle_ZeroAndEveryValueOutsideOneToSeven_GiveSystemDrawing) {
  for (int style : {0, -1, 8, 9, INT_MIN, INT_MAX}) {
    const std::string context = "style " + std::to_string(style);
    ApplyMenuStyle(4, 1);  // a skin style with icons, to be undone
    ASSERT_TRUE(Registered()) << context;
    ApplyMenuStyle(style, 1);
    EXPECT_FALSE(Registered()) << context;
    ExpectItemTypes(menu_, false, context);
    ExpectIcons(menu_, false, context);
    EXPECT_EQ(Ticks(), TicksWith(5, 0)) << context;
    EXPECT_TRUE(IconsItemGreyed(menu_)) << context;
    EXPECT_EQ(app::CurrentSettings().IconState, 1) << context;
  }
}

TEST_F(MenuStyleTest, ApplyMenuStyle_SkinStyleAfterSystemDrawing_BringsTheIconsAndTheIconsItemBack) {
  ApplyMenuStyle(0, 1);
  ASSERT_TRUE(IconsItemGreyed(menu_));
  ApplyMenuStyle(6, 1);
  EXPECT_TRUE(Registered());
  EXPECT_FALSE(IconsItemGreyed(menu_));
  EXPECT_EQ(runtime::GetMenuItemChecked(0, 18), 1);
  ExpectIcons(menu_, true, "style 6 after 0");
  ExpectSkinStyle(5, "style 6 after 0");
}

// In high contrast every stored style is drawn by the system, in the user's colours; the
// stored style's item keeps its tick and nothing is written.
TEST_F(MenuStyleTest, HighContrast_SystemDrawingWhateverTheStoredStyle_SettingsUntouched) {
  for (int style : {3, 1, 7, 0}) {
    const std::string context = "style " + std::to_string(style);
    app::CurrentSettings().StyleMenu = style;
    app::CurrentSettings().IconState = 1;
    ApplyMenuStyle(4, 1);  // a skin style with icons, to be undone
    app::ApplyMenuStyleFor(style, 1, true);
    EXPECT_FALSE(Registered()) << context;
    ExpectItemTypes(menu_, false, context);
    ExpectIcons(menu_, false, context);
    EXPECT_EQ(Ticks(), TicksWith(style + 5, 0)) << context;
    EXPECT_TRUE(IconsItemGreyed(menu_)) << context;
    EXPECT_EQ(app::CurrentSettings().StyleMenu, style) << context;
    EXPECT_EQ(app::CurrentSettings().IconState, 1) << context;
    EXPECT_EQ(SavedMenuSettings(), std::make_pair(-100, -100)) << context << ": no file written";
    // High contrast off again: the stored style as before.
    app::ApplyMenuStyleFor(style, 1, false);
    EXPECT_EQ(Registered(), style != 0) << context;
    ExpectIcons(menu_, style != 0, context);
    EXPECT_EQ(Ticks(), TicksWith(style + 5, style != 0 ? 1 : 0)) << context;
  }
}

// A change of the system colours reaches a style built from them (style 1, "Офис 2000")
// when the system says so, and not before; while a menu is open, once it has closed.
TEST_F(MenuStyleTest, SystemColourChange_AppliesTheStyleAgain_AfterAnOpenMenuCloses) {
  app::CurrentSettings().StyleMenu = 1;
  app::CurrentSettings().IconState = 1;
  ApplyMenuStyle(1, 1);
  const int element = COLOR_MENU;
  const COLORREF original = GetSysColor(element);
  const COLORREF changed = original == RGB(200, 120, 40) ? RGB(40, 120, 200) : RGB(200, 120, 40);
  ASSERT_TRUE(SetSysColors(1, &element, &changed));
  ASSERT_EQ(GetSysColor(COLOR_MENU), changed);
  EXPECT_EQ(app::FollowSystemLookChange(WM_SIZE), 0);
  EXPECT_EQ(menuskin::CurrentMenuSkinStyle().back, original) << "no look change told yet";
  for (const UINT message : {WM_SYSCOLORCHANGE, WM_SETTINGCHANGE, WM_THEMECHANGED}) {
    SCOPED_TRACE(message);
    ApplyMenuStyle(4, 0);  // another style, to be undone
    EXPECT_EQ(app::FollowSystemLookChange(WM_ENTERMENULOOP), 0);
    EXPECT_EQ(app::FollowSystemLookChange(message), 0);
    EXPECT_EQ(menuskin::CurrentMenuSkinStyle().back, menuskin::Rgb(243, 243, 243)) << "not while the menu is open";
    EXPECT_EQ(app::FollowSystemLookChange(WM_EXITMENULOOP), 1);
    EXPECT_EQ(menuskin::CurrentMenuSkinStyle().back, changed);
    ExpectIcons(menu_, true, "after the change");
    ApplyMenuStyle(4, 0);
    EXPECT_EQ(app::FollowSystemLookChange(message), 1);
    EXPECT_EQ(menuskin::CurrentMenuSkinStyle().back, changed);
  }
  EXPECT_EQ(app::FollowSystemLookChange(WM_EXITMENULOOP), 0) << "nothing waits after a menu closed";
  SetSysColors(1, &element, &original);
  EXPECT_EQ(SavedMenuSettings(), std::make_pair(-100, -100)) << "nothing written";
}

TEST_F(MenuStyleTest, StyleCommands_TickOnlyTheChosenItemApplyItAndSaveBothSettingsAtOnce) {
  ApplyMenuStyle(0, 1);  // from system drawing, where item 5 carries the tick
  for (int item : {8, 5, 6, 7, 9, 10, 11, 12, 5, 12}) {
    const std::string context = "item " + std::to_string(item);
    EXPECT_EQ(RunMenuStyleCommand(item), 1) << context;
    EXPECT_EQ(app::CurrentSettings().StyleMenu, item - 5) << context;
    EXPECT_EQ(Ticks(), TicksWith(item, item == 5 ? 0 : 1)) << context;
    EXPECT_EQ(Registered(), item != 5) << context;
    EXPECT_EQ(IconsItemGreyed(menu_), item == 5) << context;
    ExpectIcons(menu_, item != 5, context);
    if (item != 5) ExpectSkinStyle(item - 6, context);
    EXPECT_EQ(SavedMenuSettings(), std::make_pair(item - 5, 1)) << context;
  }
}

TEST_F(MenuStyleTest, IconsCommand_TurnsTheIconsOffAndOnAndSavesBothSettingsAtOnce) {
  app::CurrentSettings().StyleMenu = 2;
  ApplyMenuStyle(2, 1);
  for (int icons : {0, 1, 0}) {
    const std::string context = "icons " + std::to_string(icons);
    EXPECT_EQ(RunMenuStyleCommand(18), 1) << context;
    EXPECT_EQ(app::CurrentSettings().IconState, icons) << context;
    EXPECT_EQ(Ticks(), TicksWith(7, icons)) << context;
    ExpectIcons(menu_, icons == 1, context);
    ExpectSkinStyle(1, context);
    EXPECT_EQ(SavedMenuSettings(), std::make_pair(2, icons)) << context;
  }
  // Under system drawing the icons stay off, whatever IconState says.
  EXPECT_EQ(RunMenuStyleCommand(5), 1);
  EXPECT_EQ(RunMenuStyleCommand(6), 1);
  ExpectIcons(menu_, false, "style 1, icons off");
  EXPECT_EQ(SavedMenuSettings(), std::make_pair(1, 0));
}

TEST_F(MenuStyleTest, OtherIds_DoNothingAndWriteNothing) {
  ApplyMenuStyle(3, 1);
  const std::string ticks = Ticks();
  for (int item : {0, 1, 2, 3, 4, 13, 17, 19, -1, 65535}) {
    EXPECT_EQ(RunMenuStyleCommand(item), 0) << item;
    EXPECT_EQ(Ticks(), ticks) << item;
  }
  EXPECT_EQ(app::CurrentSettings().StyleMenu, 3);
  EXPECT_EQ(app::CurrentSettings().IconState, 1);
  EXPECT_EQ(GetFileAttributesW(path_.c_str()), INVALID_FILE_ATTRIBUTES);
}

// --- The open menu under real X clicks

struct ClickRun {
  HMENU menu = nullptr;
  int position = 0;  // of the item clicked in the top menu
  int phase = 0;
  UINT command = 0;  // the WM_COMMAND id that came, 0 for none
  int commands = 0;
  bool still_open_after_click = false;
};
ClickRun run;
constexpr UINT_PTR kLookTimer = 3, kSafetyTimer = 99;

LRESULT CALLBACK ClickProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  menuskin::MenuSkinWindowProc(window, message, wparam, lparam);
  switch (message) {
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
      return TRUE;
    case WM_COMMAND:
      run.command = LOWORD(wparam);
      ++run.commands;
      return 0;
    case WM_ENTERIDLE:
      if (wparam == MSGF_MENU && run.phase == 0) {
        run.phase = 1;
        // Without a window the popup's own window is taken.
        RECT item{};
        if (GetMenuItemRect(nullptr, run.menu, static_cast<UINT>(run.position), &item)) {
          const int x = (item.left + item.right) / 2, y = (item.top + item.bottom) / 2;
          RunUnixShell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        }
        // Looked at once the click has been handled (timers come when the queue is empty).
        SetTimer(window, kLookTimer, 300, nullptr);
      }
      return 0;
    case WM_TIMER:
      if (wparam == kLookTimer) {
        KillTimer(window, kLookTimer);
        run.still_open_after_click = FindWindowW(L"#32768", nullptr) != nullptr &&
                                     IsWindowVisible(FindWindowW(L"#32768", nullptr));
        run.phase = 2;
        EndMenu();
      }
      if (wparam == kSafetyTimer) EndMenu();
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// The separators become owner-drawn items like every other item. They keep the greyed
// state the system gave them when they were appended, so a click on one sends no command
// and leaves the menu open, while a click on a command item sends its id and closes it.
TEST_F(MenuStyleTest, OpenMenu_AClickOnAConvertedSeparatorSendsNothing) {
  ApplyMenuStyle(2, 1);
  for (int position : {1, 5}) EXPECT_NE(ItemState(menu_, static_cast<UINT>(position), TRUE) & MFS_GRAYED, 0u) << position;
  struct Case {
    int position;
    UINT command;
  };
  for (const Case c : {Case{1, 0}, Case{5, 0}, Case{6, 4}, Case{0, 1}}) {
    run = ClickRun{};
    run.menu = menu_;
    run.position = c.position;
    EngineWindow owner(ClickProcedure, nullptr, WS_POPUP | WS_VISIBLE);
    SetCursorPos(400, 300);
    SetTimer(owner.get(), kSafetyTimer, 15000, nullptr);
    ASSERT_NE(runtime::ShowPopupMenu(0, reinterpret_cast<std::intptr_t>(owner.get())), 0);
    KillTimer(owner.get(), kSafetyTimer);
    KillTimer(owner.get(), kLookTimer);
    // The command comes as a posted message after the menu loop.
    PumpMessagesUntil([] { return run.commands > 0; }, c.command ? 2000 : 300);
    EXPECT_EQ(run.phase, c.command ? 1 : 2) << "position " << c.position;
    EXPECT_EQ(run.command, c.command) << "position " << c.position;
    EXPECT_EQ(run.commands, c.command ? 1 : 0) << "position " << c.position;
    if (!c.command) {
      EXPECT_TRUE(run.still_open_after_click) << "position " << c.position;
    }
  }
}

}  // namespace
