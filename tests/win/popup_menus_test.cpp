// Popup menus against the real menu system: what gets built, check marks and greying by
// command id, and where the menu opens.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "runtime/popup_menus.h"
#include "runtime/wide_text.h"
#include "runtime/window_objects.h"
#include "test_support.h"

using namespace ekranix::runtime;
using namespace ekranix::testing;

namespace {

struct Item {
  UINT type;  // MFT_STRING, MFT_SEPARATOR, or MFT_STRING with a submenu
  int id;
  std::wstring text;
  bool submenu;
};

std::vector<Item> ItemsOf(HMENU menu) {
  std::vector<Item> items;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[128] = L"";
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_SUBMENU;
    info.dwTypeData = text;
    info.cch = 128;
    EXPECT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info));
    items.push_back({info.fType, static_cast<int>(info.wID), text, info.hSubMenu != nullptr});
  }
  return items;
}

void ExpectItems(HMENU menu, const std::vector<Item>& expected) {
  const std::vector<Item> items = ItemsOf(menu);
  ASSERT_EQ(items.size(), expected.size());
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].type, expected[i].type);
    if (!expected[i].submenu) EXPECT_EQ(items[i].id, expected[i].id);
    EXPECT_EQ(items[i].text, expected[i].text);
    EXPECT_EQ(items[i].submenu, expected[i].submenu);
  }
}

UINT StateOf(HMENU menu, int id) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STATE;
  EXPECT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(id), FALSE, &info));
  return info.fState;
}

TEST(PopupMenus, BuildsItemsSeparatorsAndSubmenusInOrder) {
  const std::intptr_t handle = CreatePopupMenuObject(0);
  ASSERT_NE(handle, 0);
  EXPECT_EQ(MenuObjectHandle(0), handle);
  AppendMenuItem(1, "Папка снимков");
  AppendMenuSeparator();
  OpenSubmenu("Стиль меню");
  AppendMenuItem(5, "Стандартный");
  OpenSubmenu("deeper");
  AppendMenuItem(30, "inner");
  CloseSubmenu();
  AppendMenuItem(6, "Офис 2000");
  CloseSubmenu();
  CloseSubmenu();  // none open: the top menu stays the target
  AppendMenuItem(4, "Выход");
  HMENU menu = reinterpret_cast<HMENU>(handle);
  ExpectItems(menu, {{MFT_STRING, 1, L"\x041F\x0430\x043F\x043A\x0430 \x0441\x043D\x0438\x043C\x043A\x043E\x0432", false},
                     {MFT_SEPARATOR, -1, L"", false},
                     {MFT_STRING, 0, L"\x0421\x0442\x0438\x043B\x044C \x043C\x0435\x043D\x044E", true},
                     {MFT_STRING, 4, L"\x0412\x044B\x0445\x043E\x0434", false}});
  HMENU style = GetSubMenu(menu, 2);
  ExpectItems(style, {{MFT_STRING, 5, WideFromText("Стандартный"), false},
                      {MFT_STRING, 0, L"deeper", true},
                      {MFT_STRING, 6, WideFromText("Офис 2000"), false}});
  ExpectItems(GetSubMenu(style, 1), {{MFT_STRING, 30, L"inner", false}});
}

TEST(PopupMenus, CheckMarksAndGreyingByCommandId) {
  ASSERT_NE(CreatePopupMenuObject(2), 0);
  AppendMenuItem(1, "top");
  OpenSubmenu("sub");
  AppendMenuItem(18, "Значки");
  CloseSubmenu();
  HMENU menu = reinterpret_cast<HMENU>(MenuObjectHandle(2));

  EXPECT_NE(SetMenuItemChecked(2, 18, 1), 0);  // found through the top menu's number
  EXPECT_EQ(GetMenuItemChecked(2, 18), 1);
  EXPECT_EQ(GetMenuItemChecked(2, 1), 0);
  SetMenuItemDisabled(2, 18, 1);
  EXPECT_NE(SetMenuItemChecked(2, 18, 0), 0);
  EXPECT_EQ(GetMenuItemChecked(2, 18), 0);
  EXPECT_TRUE(StateOf(menu, 18) & MFS_GRAYED) << "unchecking keeps the item greyed";
  EXPECT_EQ(SetMenuItemDisabled(2, 18, 0), static_cast<int>(MF_GRAYED));  // the previous state
  EXPECT_FALSE(StateOf(menu, 18) & MFS_GRAYED);

  // Numbers and ids that name nothing.
  EXPECT_EQ(SetMenuItemChecked(2, 99, 1), 0);
  EXPECT_EQ(GetMenuItemChecked(2, 99), 0);
  EXPECT_EQ(SetMenuItemChecked(7, 1, 1), 0);
  EXPECT_EQ(GetMenuItemChecked(7, 1), 0);
  EXPECT_EQ(SetMenuItemDisabled(7, 1, 1), 0);
  EXPECT_EQ(MenuObjectHandle(7), 0);
  EXPECT_EQ(ShowPopupMenu(7, 0), 0);
}

TEST(PopupMenus, ReusedNumberDestroysTheOldMenu) {
  HMENU first = reinterpret_cast<HMENU>(CreatePopupMenuObject(3));
  ASSERT_NE(first, nullptr);
  HMENU second = reinterpret_cast<HMENU>(CreatePopupMenuObject(3));
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(IsMenu(first));
  EXPECT_EQ(MenuObjectHandle(3), reinterpret_cast<std::intptr_t>(second));
  const std::intptr_t fresh = CreatePopupMenuObject(-1);
  EXPECT_GT(fresh, 0);
  EXPECT_NE(MenuObjectHandle(static_cast<int>(fresh)), 0);
}

// The test window's hook sees the menu loop idle: the popup is up, so note where it is and
// choose an item with the keyboard, as a user would.
RECT popup_rect;
bool popup_seen;
std::intptr_t CatchPopup(std::intptr_t, std::uint32_t message, std::uintptr_t wparam, std::intptr_t) {
  if (message == WM_ENTERIDLE && wparam == MSGF_MENU && !popup_seen) {
    HWND popup = FindWindowW(L"#32768", nullptr);
    if (popup && GetWindowRect(popup, &popup_rect)) {
      popup_seen = true;
      keybd_event(VK_DOWN, 0, 0, 0);
      keybd_event(VK_DOWN, 0, KEYEVENTF_KEYUP, 0);
      keybd_event(VK_DOWN, 0, 0, 0);
      keybd_event(VK_DOWN, 0, KEYEVENTF_KEYUP, 0);
      keybd_event(VK_RETURN, 0, 0, 0);
      keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
    }
  }
  return HOOK_PASS_ON;
}

TEST(PopupMenus, OpensOnePixelUpAndLeftOfTheCursorAndReportsTheChoice) {
  InitWindowLayer();
  const std::intptr_t window = OpenWindowObject(0, 10, 10, 200, 100, "menu owner", 0);
  ASSERT_NE(window, 0);
  ASSERT_NE(CreatePopupMenuObject(0), 0);
  AppendMenuItem(11, "first");
  AppendMenuItem(12, "second");
  SetWindowHook(CatchPopup);
  ASSERT_TRUE(SetCursorPos(600, 400));
  popup_seen = false;
  ShowPopupMenu(0, window);
  SetWindowHook(nullptr);
  ASSERT_TRUE(popup_seen);
  EXPECT_EQ(popup_rect.left, 599);
  EXPECT_EQ(popup_rect.top, 399);
  // The chosen item comes back from the wait as a menu event with its id.
  int kind = 0;
  for (int i = 0; i < 20 && kind != EVENT_MENU; ++i) {
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 500, QS_ALLINPUT) == WAIT_TIMEOUT) break;
    kind = WaitEvent();
  }
  EXPECT_EQ(kind, EVENT_MENU);
  EXPECT_EQ(EventMenuItem(), 12);
  EXPECT_EQ(EventTypeCode(), -1);
  CloseWindowObject(0);
}

}  // namespace
