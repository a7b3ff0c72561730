// Popup menus against the real menu system: what gets built, check marks and greying by
// command id, and where the menu opens.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "windowing/popup_menus.h"
#include "services/wide_text.h"
#include "windowing/window_objects.h"
#include "test_support.h"
#include "window_events.h"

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
    if (!expected[i].submenu) {
      EXPECT_EQ(items[i].id, expected[i].id);
    }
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

// While the menu is up, the owner hears WM_ENTERIDLE from the menu loop. The hook notes
// where the popup is and then either clicks an item with the real X pointer or, as Wine's
// own menu tests do, cancels the menu.
struct MenuVisit {
  bool seen = false;
  RECT popup{};
  bool owner_in_front = false;
  int click_position = -1;  // the item to click, -1 to cancel
  HWND owner = nullptr;
  HMENU menu = nullptr;
};
MenuVisit visit;

std::intptr_t VisitPopup(std::intptr_t, std::uint32_t message, std::uintptr_t wparam, std::intptr_t) {
  if (message != WM_ENTERIDLE || wparam != MSGF_MENU || visit.seen) return HOOK_PASS_ON;
  const HWND popup = FindWindowW(L"#32768", nullptr);
  if (!popup || !GetWindowRect(popup, &visit.popup)) return HOOK_PASS_ON;
  visit.seen = true;
  visit.owner_in_front = GetForegroundWindow() == visit.owner;
  RECT item{};
  if (visit.click_position >= 0 && GetMenuItemRect(nullptr, visit.menu, visit.click_position, &item)) {
    const std::string at = std::to_string((item.left + item.right) / 2) + " " + std::to_string((item.top + item.bottom) / 2);
    RunUnixShell("xdotool mousemove " + at + " click 1");
  } else {
    PostMessageW(visit.owner, WM_CANCELMODE, 0, 0);
  }
  return HOOK_PASS_ON;
}

class PopupMenuShown : public ::testing::Test {
 protected:
  void SetUp() override {
    InitWindowLayer();
    window_ = OpenWindowObject(0, 10, 10, 200, 100, "menu owner", WINDOW_INVISIBLE);
    ASSERT_NE(window_, 0);
    ASSERT_NE(CreatePopupMenuObject(0), 0);
    AppendMenuItem(11, "first");
    AppendMenuItem(12, "second");
    AppendMenuSeparator();
    AppendMenuItem(13, "third");
    SetWindowHook(VisitPopup);
    EventsUntilMarker(nullptr);
  }
  void TearDown() override {
    SetWindowHook(nullptr);
    CloseWindowObject(0);
  }

  // Shows menu 0 with the cursor at the point and returns ShowPopupMenu's result.
  int ShowAt(POINT cursor, int click_position) {
    visit = MenuVisit{};
    visit.owner = reinterpret_cast<HWND>(window_);
    visit.menu = reinterpret_cast<HMENU>(MenuObjectHandle(0));
    visit.click_position = click_position;
    EXPECT_TRUE(SetCursorPos(cursor.x, cursor.y));
    return ShowPopupMenu(0, window_);
  }

  std::intptr_t window_ = 0;
};

TEST_F(PopupMenuShown, OpensOnePixelUpAndLeftOfTheCursorWithTheOwnerInFront) {
  const POINT cursors[] = {{600, 400}, {101, 57}};
  for (const POINT cursor : cursors) {
    SCOPED_TRACE(std::to_string(cursor.x) + "," + std::to_string(cursor.y));
    // The owner is hidden, as the tray icon's window is, and another window of the thread
    // is in front.
    const HWND other = CreateWindowExW(0, L"Static", L"in front", WS_POPUP | WS_VISIBLE, 900, 600, 100, 50,
                                       nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    // The X server's focus change comes back as an event: let it arrive and be handled
    // now, not in the middle of the menu.
    RunUnixShell("xdotool getwindowfocus");
    EventsUntilMarker(nullptr);
    ASSERT_EQ(GetForegroundWindow(), other);
    EXPECT_NE(ShowAt(cursor, -1), 0);
    DestroyWindow(other);
    ASSERT_TRUE(visit.seen);
    EXPECT_EQ(visit.popup.left, cursor.x - 1);
    EXPECT_EQ(visit.popup.top, cursor.y - 1);
    EXPECT_TRUE(visit.owner_in_front);
    // Closed without a choice: no menu event.
    bool complete = false;
    EXPECT_EQ(CountEvents(EventsUntilMarker(nullptr, &complete), EVENT_MENU), 0);
    EXPECT_TRUE(complete);
  }
}

TEST_F(PopupMenuShown, AClickedItemComesBackAsAMenuEventWithItsId) {
  const struct {
    int position, id;
  } cases[] = {{1, 12}, {3, 13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_NE(ShowAt(POINT{600, 400}, c.position), 0);
    ASSERT_TRUE(visit.seen);
    std::vector<SeenEvent> events;
    ASSERT_TRUE(CollectEventsUntil([](const SeenEvent& e) { return e.kind == EVENT_MENU; }, &events, 5000));
    EXPECT_EQ(events.back().object, c.id);
    EXPECT_EQ(events.back().type, -1);
    EXPECT_EQ(CountEvents(EventsUntilMarker(nullptr), EVENT_MENU), 0);  // one choice, one event
  }
}

}  // namespace
