// The tray menu as BuildTrayMenu makes it, read back item by item through the system's own
// description of each item.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/tray_menu.h"
#include "windowing/popup_menus.h"

using namespace ekranix::app;

namespace {

// What one menu item should report. Separators carry an empty text and kSeparatorId; for an item
// that opens a submenu the id is left at 0 and skipped in the comparison.
struct Row {
  UINT type;  // MFT_STRING or MFT_SEPARATOR
  UINT id;    // for a submenu: none (not compared)
  std::wstring text;
  bool submenu;
};

constexpr UINT kSeparatorId = 0xFFFFFFFF;

// Every field the build can set: type, state, id, text, submenu, check-mark bitmaps, data.
void ExpectMenu(HMENU menu, const std::vector<Row>& rows, std::vector<HMENU>* submenus) {
  // A failed ASSERT leaves only this function, not the calling test, so the caller checks how many
  // submenus it got before it uses one.
  ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    // Cleared for each row, so a separator, which has no string, reads back as empty and not as
    // the text of the row before.
    wchar_t text[64] = L"";
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_DATA;
    info.dwTypeData = text;
    info.cch = 64;
    // TRUE looks the item up by position. The two separators share one id, so a lookup by id could
    // not tell them apart.
    ASSERT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info));
    EXPECT_EQ(info.fType, rows[i].type);
    // Nothing checked or disabled. (Wine reports its separators greyed: theirs, not ours.)
    if (rows[i].type == MFT_SEPARATOR) {
      EXPECT_EQ(info.fState & MFS_CHECKED, 0u);
    } else {
      EXPECT_EQ(info.fState, 0u);
    }
    EXPECT_EQ(info.hSubMenu != nullptr, rows[i].submenu);
    if (!rows[i].submenu) {
      EXPECT_EQ(info.wID, rows[i].id);
    }
    EXPECT_EQ(std::wstring(text), rows[i].text);
    EXPECT_EQ(info.hbmpChecked, nullptr);
    EXPECT_EQ(info.hbmpUnchecked, nullptr);
    EXPECT_EQ(info.dwItemData, 0u);
    // Collected in menu order, for the caller to check with a further ExpectMenu call.
    if (info.hSubMenu) submenus->push_back(info.hSubMenu);
  }
}

TEST(TrayMenu, BuiltWithTheItemsIdsAndTextsInOrder) {
  BuildTrayMenu();
  const HMENU menu = reinterpret_cast<HMENU>(ekranix::runtime::MenuObjectHandle(TRAY_MENU));
  ASSERT_NE(menu, nullptr);
  std::vector<HMENU> submenus;
  ExpectMenu(menu,
             {
                 {MFT_STRING, 1, L"Папка снимков", false},
                 {MFT_SEPARATOR, kSeparatorId, L"", false},
                 {MFT_STRING, 0, L"Стиль меню", true},
                 {MFT_STRING, 2, L"Настройки", false},
                 {MFT_STRING, 3, L"О программе", false},
                 {MFT_SEPARATOR, kSeparatorId, L"", false},
                 {MFT_STRING, 4, L"Выход", false},
             },
             &submenus);
  ASSERT_EQ(submenus.size(), 1u);
  std::vector<HMENU> deeper;
  ExpectMenu(submenus[0],
             {
                 {MFT_STRING, 5, L"Стандартный", false},
                 {MFT_STRING, 6, L"Офис 2000", false},
                 {MFT_STRING, 7, L"Офис XP", false},
                 {MFT_STRING, 8, L"Офис 2003", false},
                 {MFT_STRING, 9, L"Фиолетовый", false},
                 {MFT_STRING, 10, L"Чёрный", false},
                 {MFT_STRING, 11, L"Серый", false},
                 {MFT_STRING, 12, L"Зелёный", false},
                 {MFT_SEPARATOR, kSeparatorId, L"", false},
                 {MFT_STRING, 18, L"Значки", false},
             },
             &deeper);
  EXPECT_TRUE(deeper.empty());
  // The ids the style selection works with name these items.
  EXPECT_EQ(MENU_STYLE_FIRST, 5);
  // The bounds are inclusive: 5 to 12 spans the eight styles, from Стандартный to Зелёный, and
  // leaves out the item Значки, 18.
  EXPECT_EQ(MENU_STYLE_LAST, 12);
  EXPECT_EQ(MENU_ICONS, 18);
}

TEST(TrayMenu, BuiltAgainReplacesTheMenu) {
  BuildTrayMenu();
  const HMENU first = reinterpret_cast<HMENU>(ekranix::runtime::MenuObjectHandle(TRAY_MENU));
  BuildTrayMenu();
  const HMENU second = reinterpret_cast<HMENU>(ekranix::runtime::MenuObjectHandle(TRAY_MENU));
  ASSERT_NE(second, nullptr);
  // The rebuild must destroy the old menu, not just drop its handle; otherwise each rebuild would
  // leak one.
  EXPECT_FALSE(IsMenu(first));
  // Seven is the number of top-level rows above; appending to the old menu would give 14.
  EXPECT_EQ(GetMenuItemCount(second), 7);
}

TEST(TrayMenu, AboutTextStartsWithTheProgramLine) {
  const std::string text = AboutText();
  // Without a line feed find gives npos and substr the whole text, so the check for a line feed
  // below is needed on its own.
  const std::string first_line = text.substr(0, text.find('\n'));
  EXPECT_EQ(first_line, "Ekranix v1.0 — программа для снятия скриншотов с экрана компьютера");
  EXPECT_NE(text.find('\n'), std::string::npos) << "further lines follow";
  EXPECT_EQ(text.find('\r'), std::string::npos) << "lines are separated by line feeds";
  EXPECT_EQ(std::string(ABOUT_TITLE), "О программе");
}

}  // namespace
