// Registering menus with the skin engine: owner-drawn items that keep their texts, the
// nine submenu levels, giving the items back, icons, the message hook and measuring.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "menu_skin_support.h"
#include "menuskin/item_rules.h"
#include "menuskin/menu_registration_win.h"
#include "menuskin/registered_menus.h"
#include "menuskin/skin_style.h"
#include "services/wide_text.h"
#include "windowing/window_objects.h"

using namespace ekranix::menuskin;
using namespace ekranix::testing;
using ekranix::runtime::HOOK_PASS_ON;
using ekranix::runtime::TextFromWide;

namespace {

// The Cyrillic letters are written as \x escapes, so these texts do not depend on how the compiler
// reads the source file's encoding.
const std::wstring kFolder = L"\x041F\x0430\x043F\x043A\x0430 \x0441\x043D\x0438\x043C\x043A\x043E\x0432";  // Папка снимков
const std::wstring kStyle = L"\x0421\x0442\x0438\x043B\x044C \x043C\x0435\x043D\x044E";                   // Стиль меню
// The tab and accelerator are part of the item's text. Lookup, measuring and giving the text back
// must carry all 11 characters, not just the 5 before the tab.
const std::wstring kExit = L"\x0412\x044B\x0445\x043E\x0434\tAlt+X";                                         // Выход<tab>Alt+X

// The start runs before each test: the image layer is set up once per process, MenuSkinInit every
// time, which puts style 2 back after a test that chose another. The tests that check
// RegisteredMenus() count from an empty list.
class MenuRegistration : public ::testing::Test {
 protected:
  void SetUp() override { StartMenuSkinEngine(); }
};

// A popup menu like the program's: items, a separator, a submenu with items and a separator.
struct TrayLikeMenu {
  // The tests below rely on these positions. In menu: 0 is the folder (id 1), 1 a separator, 2 the
  // submenu, 3 the exit item (id 4). In styles: 0 is id 5 checked, 1 is id 6, 2 a separator, 3 is
  // id 18 grayed. Inserting an item shifts them.
  HMENU menu = CreatePopupMenu();
  HMENU styles = CreatePopupMenu();
  TrayLikeMenu() {
    AppendMenuW(menu, MF_STRING, 1, kFolder.c_str());
    // The separators of both menus share the identifier -1, which a UINT field such as itemID
    // holds as 0xFFFFFFFF. Looking it up by id gives an empty text whichever separator is found.
    AppendMenuW(menu, MF_SEPARATOR, static_cast<UINT_PTR>(-1), nullptr);
    AppendMenuW(styles, MF_STRING | MF_CHECKED, 5, L"\x0421\x0442\x0430\x043D\x0434\x0430\x0440\x0442\x043D\x044B\x0439");
    // The space before 2000 also ends the \x0441 escape. A hex escape takes as many hex digits as
    // follow, so without the space the digits would be read into the character.
    AppendMenuW(styles, MF_STRING, 6, L"\x041E\x0444\x0438\x0441 2000");
    AppendMenuW(styles, MF_SEPARATOR, static_cast<UINT_PTR>(-1), nullptr);
    AppendMenuW(styles, MF_STRING | MF_GRAYED, 18, L"\x0417\x043D\x0430\x0447\x043A\x0438");
    // With MF_POPUP the submenu's handle takes the place of the identifier, so this item has no
    // command number. Tests that look it up or measure it by id pass the handle.
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(styles), kStyle.c_str());
    AppendMenuW(menu, MF_STRING, 4, kExit.c_str());
  }
  // DestroyMenu also destroys attached submenus, so styles must not be destroyed separately while
  // it hangs in menu.
  ~TrayLikeMenu() { DestroyMenu(menu); }
};

// One-bit rows are padded to 16 bits, so a 16 x 16 mask takes 16 rows of 2 bytes, 32 in all. The
// tests compare only the handle, never the picture; the caller destroys the icon.
HICON MakeIcon() {
  const BYTE and_bits[32] = {};
  const BYTE xor_bits[32] = {};
  return CreateIcon(GetModuleHandleW(nullptr), 16, 16, 1, 1, and_bits, xor_bits);
}

TEST_F(MenuRegistration, EnablingMakesEveryItemOwnerDrawnAndKeepsEveryText) {
  TrayLikeMenu tray;
  MenuSkinEnable(tray.menu, 1, MENU_MODE_POPUP);
  ASSERT_EQ(RegisteredMenus().size(), 1u);
  for (HMENU menu : {tray.menu, tray.styles})
    for (int p = 0; p < GetMenuItemCount(menu); ++p)
      EXPECT_EQ(ReadItem(menu, p).type, static_cast<UINT>(MFT_OWNERDRAW)) << p;
  // The submenu stays attached, the states stay.
  EXPECT_EQ(ReadItem(tray.menu, 2).submenu, tray.styles);
  // GetMenuState returns type bits along with the state, and the item is owner-drawn by now, so
  // the result has to be masked before it is compared.
  EXPECT_EQ(GetMenuState(tray.styles, 5, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(GetMenuState(tray.styles, 18, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));

  // Every lookup still finds the texts, as CP1251.
  struct Lookup {
    HMENU menu;
    int position;
    UINT id;
    std::wstring text;
  };
  for (const Lookup& l : {Lookup{tray.menu, 0, 1, kFolder}, Lookup{tray.menu, 1, static_cast<UINT>(-1), L""},
                          Lookup{tray.menu, 3, 4, kExit}, Lookup{tray.styles, 1, 6, L"\x041E\x0444\x0438\x0441 2000"},
                          Lookup{tray.styles, 3, 18, L"\x0417\x043D\x0430\x0447\x043A\x0438"}}) {
    EXPECT_EQ(MenuItemTextAt(l.menu, l.position), TextFromWide(l.text)) << l.position;
    // A lookup by id can change the current menu, so the message is sent again on each turn to
    // start from tray.menu. Items 6 and 18 lie in the submenu and must still be found from the
    // menu above it.
    MenuSkinWindowProc(nullptr, WM_INITMENU, reinterpret_cast<WPARAM>(tray.menu), 0);
    EXPECT_EQ(MenuItemTextById(l.id), TextFromWide(l.text)) << l.id;
  }
  EXPECT_EQ(MenuItemTextAt(tray.menu, 2), TextFromWide(kStyle));
  // The same item as the line before, this time found by its identifier, which is the submenu's
  // handle.
  EXPECT_EQ(MenuItemTextById(reinterpret_cast<UINT_PTR>(tray.styles)), TextFromWide(kStyle));
  EXPECT_EQ(MenuItemTextById(6), "Офис 2000");
  // A position past the end (the menu has 0 to 3) and an unknown identifier both give an empty
  // text, the same answer as for a separator. A caller cannot tell these cases apart by the text.
  EXPECT_EQ(MenuItemTextAt(tray.menu, 9), "");
  EXPECT_EQ(MenuItemTextById(777), "");
}

TEST_F(MenuRegistration, LookupByIdFallsBackToTheRegisteredMenusAndFollowsThem) {
  TrayLikeMenu first, second;
  // After these two changes id 1 is only in the first menu, 101 only in the second, and 4 is in
  // both with different texts. The text returned for 4 therefore shows which menu answered.
  ModifyMenuW(second.menu, 0, MF_BYPOSITION | MF_STRING, 101, L"\x0412\x0442\x043E\x0440\x043E\x0435");  // Второе
  ModifyMenuW(second.menu, 4, MF_BYCOMMAND | MF_STRING, 4, L"\x0414\x0440\x0443\x0433\x043E\x0439");  // Другой
  // The order of these two calls matters: the fallback goes through the registered menus in this
  // order, so the first is asked before the second.
  MenuSkinEnable(first.menu, 1, MENU_MODE_POPUP);
  MenuSkinEnable(second.menu, 1, MENU_MODE_POPUP);
  const HMENU stranger = CreatePopupMenu();
  AppendMenuW(stranger, MF_STRING, 55, L"x");
  // The opened menu answers first, registered or not.
  MenuSkinWindowProc(nullptr, WM_INITMENU, reinterpret_cast<WPARAM>(stranger), 0);
  EXPECT_EQ(MenuItemTextById(55), "x");
  // Not in the current menu: the registered menus in order; the one that has it becomes current.
  EXPECT_EQ(MenuItemTextById(101), "Второе");
  // Item 4 is in both: the current menu, the second, answers, where the order would give the
  // first's; and the stranger answers no more.
  EXPECT_EQ(MenuItemTextById(4), "Другой");
  EXPECT_EQ(MenuItemTextById(55), "");
  // With the stranger current again, item 4 is not found there and the registered menus are asked
  // in order. The first one has it, answers with its exit text and becomes current.
  MenuSkinWindowProc(nullptr, WM_INITMENU, reinterpret_cast<WPARAM>(stranger), 0);
  EXPECT_EQ(MenuItemTextById(4), TextFromWide(kExit));
  // In no registered menu and not in the current one: empty, and the current menu, the first,
  // stays.
  EXPECT_EQ(MenuItemTextById(55), "");
  EXPECT_EQ(MenuItemTextById(4), TextFromWide(kExit));
  DestroyMenu(stranger);
}

TEST_F(MenuRegistration, RegisteringTwiceKeepsOneEntryWithTheFirstModeAndClearsIconsAgain) {
  TrayLikeMenu tray;
  const HICON icon = MakeIcon();
  // Mode 2 differs from the mode of the second call below, so the entry's mode shows which of the
  // two calls was kept.
  MenuSkinEnable(tray.menu, 1, 2);
  MenuSkinSetItemIcon(tray.menu, 1, icon);
  // The call names the top menu, but the icon lands on position 1 of styles: the item is searched
  // by command through the submenus too. The handle is kept in the item's data field, where
  // ReadItem finds it.
  MenuSkinSetItemIcon(tray.menu, 6, icon);  // in the submenu, by command
  EXPECT_EQ(ReadItem(tray.menu, 0).data, reinterpret_cast<ULONG_PTR>(icon));
  EXPECT_EQ(ReadItem(tray.styles, 1).data, reinterpret_cast<ULONG_PTR>(icon));
  MenuSkinEnable(tray.menu, 1, MENU_MODE_BAR);
  ASSERT_EQ(RegisteredMenus().size(), 1u);
  EXPECT_EQ(RegisteredMenus()[0].menu, tray.menu);
  EXPECT_EQ(RegisteredMenus()[0].mode, 2);
  EXPECT_EQ(ReadItem(tray.menu, 0).data, 0u);
  EXPECT_EQ(ReadItem(tray.styles, 1).data, 0u);
  // The second call ran with mode 0: the menu's own items went back to the system.
  EXPECT_EQ(ReadItem(tray.menu, 0).type, static_cast<UINT>(MFT_STRING));
  EXPECT_EQ(ReadItem(tray.styles, 0).type, static_cast<UINT>(MFT_OWNERDRAW));
  DestroyIcon(icon);
}

// The setter returns 0 even when it succeeds, so the return value proves nothing by itself. The
// data field of the item at position 3 (id 4) shows whether the icon was taken.
TEST_F(MenuRegistration, IconsNeedAMenuAndAPositiveHandle) {
  TrayLikeMenu tray;
  const HICON icon = MakeIcon();
  MenuSkinEnable(tray.menu, 1, MENU_MODE_POPUP);
  EXPECT_EQ(MenuSkinSetItemIcon(tray.menu, 4, nullptr), 0);
  EXPECT_EQ(ReadItem(tray.menu, 3).data, 0u);
  EXPECT_EQ(MenuSkinSetItemIcon(reinterpret_cast<HMENU>(0x1234), 4, icon), 0);
  EXPECT_EQ(MenuSkinSetItemIcon(tray.menu, 4, reinterpret_cast<HICON>(static_cast<INT_PTR>(-5))), 0);
  EXPECT_EQ(ReadItem(tray.menu, 3).data, 0u);
  EXPECT_EQ(MenuSkinSetItemIcon(tray.menu, 4, icon), 0);
  EXPECT_EQ(ReadItem(tray.menu, 3).data, reinterpret_cast<ULONG_PTR>(icon));
  DestroyIcon(icon);
}

// In bar mode the conversion skips the registered menu's own items and starts with the submenus:
// both items of bar keep the string type while the one in file becomes owner-drawn.
TEST_F(MenuRegistration, MenuBarModeKeepsTheBarItemsSystemDrawn) {
  const HMENU bar = CreateMenu();
  const HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, 11, L"\x041E\x0442\x043A\x0440\x044B\x0442\x044C");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&\x0424\x0430\x0439\x043B");
  AppendMenuW(bar, MF_STRING, 12, L"&Help");
  MenuSkinEnable(bar, 1, MENU_MODE_BAR);
  EXPECT_EQ(ReadItem(bar, 0).type, static_cast<UINT>(MFT_STRING));
  EXPECT_EQ(ReadItem(bar, 1).type, static_cast<UINT>(MFT_STRING));
  EXPECT_EQ(ReadItem(file, 0).type, static_cast<UINT>(MFT_OWNERDRAW));
  EXPECT_EQ(RegisteredMenus()[0].mode, MENU_MODE_BAR);
  DestroyMenu(bar);
}

TEST_F(MenuRegistration, SubmenusNineLevelsDownAreConvertedTheTenthStaysSystemDrawn) {
  // levels[0] is the registered menu; levels[k] lies k levels below it.
  std::vector<HMENU> levels{CreatePopupMenu()};
  for (int level = 1; level <= 11; ++level) {
    const HMENU submenu = CreatePopupMenu();
    // Each submenu gets its text item before the next turn appends "deeper" to it, so position 0
    // of levels 1 to 11 is a plain item. In levels[0] position 0 is "deeper" itself.
    AppendMenuW(submenu, MF_STRING, 100 + level, (L"level " + std::to_wstring(level)).c_str());
    AppendMenuW(levels.back(), MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), L"deeper");
    levels.push_back(submenu);
  }
  MenuSkinEnable(levels[0], 1, MENU_MODE_POPUP);
  for (int level = 0; level <= 11; ++level) {
    // Levels 0 to 9 are converted, ten menus counting the registered one. Level 9 must read
    // owner-drawn and level 10 still string, which pins the limit from both sides.
    const UINT expected = level <= 9 ? MFT_OWNERDRAW : MFT_STRING;
    EXPECT_EQ(ReadItem(levels[level], 0).type, expected) << "level " << level;
  }
  MenuSkinEnable(levels[0], 0, MENU_MODE_POPUP);
  for (int level = 0; level <= 11; ++level) {
    EXPECT_EQ(ReadItem(levels[level], 0).type, static_cast<UINT>(MFT_STRING)) << "level " << level;
    // Level 0 is left out because its first item reads "deeper". Level 10 was not converted, so
    // its text must have come through registering and unregistering untouched.
    if (level >= 1 && level <= 10) {
      EXPECT_EQ(ReadItem(levels[level], 0).text, L"level " + std::to_wstring(level));
    }
  }
  DestroyMenu(levels[0]);
}

TEST_F(MenuRegistration, EachLevelTakesItsSubmenusFromItsOwnParent) {
  // Two branches of different depth: every submenu of both is converted.
  const HMENU top = CreatePopupMenu();
  const HMENU left = CreatePopupMenu(), right = CreatePopupMenu(), right_inner = CreatePopupMenu();
  AppendMenuW(left, MF_STRING, 1, L"a");
  AppendMenuW(right_inner, MF_STRING, 2, L"b");
  AppendMenuW(right, MF_STRING, 3, L"c");
  // right_inner sits at position 1 of right, while position 1 of top is a plain item and left has
  // no such position. A walk that looked for the second level in the wrong parent would miss it,
  // and "b" would stay a string item.
  AppendMenuW(right, MF_POPUP, reinterpret_cast<UINT_PTR>(right_inner), L"d");
  AppendMenuW(top, MF_POPUP, reinterpret_cast<UINT_PTR>(left), L"e");
  AppendMenuW(top, MF_STRING, 4, L"f");
  AppendMenuW(top, MF_POPUP, reinterpret_cast<UINT_PTR>(right), L"g");
  MenuSkinEnable(top, 1, MENU_MODE_POPUP);
  for (HMENU menu : {top, left, right, right_inner})
    for (int p = 0; p < GetMenuItemCount(menu); ++p) EXPECT_EQ(ReadItem(menu, p).type, static_cast<UINT>(MFT_OWNERDRAW));
  DestroyMenu(top);
}

TEST_F(MenuRegistration, UnregisteringGivesEveryItemItsStringTypeAndTextBack) {
  TrayLikeMenu tray;
  const HICON icon = MakeIcon();
  MenuSkinEnable(tray.menu, 1, MENU_MODE_POPUP);
  // The icon is set so that unregistering has something to clear: the loop below expects data 0
  // for position 3 as well.
  MenuSkinSetItemIcon(tray.menu, 4, icon);
  MenuSkinEnable(tray.menu, 0, MENU_MODE_POPUP);
  EXPECT_TRUE(RegisteredMenus().empty());
  struct Expected {
    HMENU menu;
    int position;
    UINT type;
    std::wstring text;
  };
  for (const Expected& e : {Expected{tray.menu, 0, MFT_STRING, kFolder}, Expected{tray.menu, 1, MFT_SEPARATOR, L""},
                            Expected{tray.menu, 2, MFT_STRING, kStyle}, Expected{tray.menu, 3, MFT_STRING, kExit},
                            Expected{tray.styles, 1, MFT_STRING, L"\x041E\x0444\x0438\x0441 2000"},
                            Expected{tray.styles, 2, MFT_SEPARATOR, L""}}) {
    const ItemTypeAndText item = ReadItem(e.menu, e.position);
    EXPECT_EQ(item.type, e.type) << e.position;
    EXPECT_EQ(item.text, e.text) << e.position;
    EXPECT_EQ(item.data, 0u) << e.position;
  }
  EXPECT_EQ(ReadItem(tray.menu, 2).submenu, tray.styles);
  // The items work as plain menu items again: the system measures the texts itself.
  EXPECT_EQ(GetMenuStringW(tray.menu, 4, nullptr, 0, MF_BYCOMMAND), static_cast<int>(kExit.size()));
  DestroyIcon(icon);
}

// Item 1 was added as a string item with an empty text. On the way back the empty text alone
// decides, so an item whose text is empty does not return to the type it had.
TEST_F(MenuRegistration, UnregisteringMakesAnEmptyTextASeparatorWhateverItWas) {
  const HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 1, L"");
  AppendMenuW(menu, MF_STRING, 2, L"text");
  MenuSkinEnable(menu, 1, MENU_MODE_POPUP);
  MenuSkinEnable(menu, 0, MENU_MODE_POPUP);
  EXPECT_EQ(ReadItem(menu, 0).type, static_cast<UINT>(MFT_SEPARATOR));
  EXPECT_EQ(ReadItem(menu, 1).type, static_cast<UINT>(MFT_STRING));
  DestroyMenu(menu);
}

TEST_F(MenuRegistration, RefusedCallsChangeNothing) {
  TrayLikeMenu tray;
  struct Call {
    HMENU menu;
    int enable, mode;
  };
  // One argument is wrong in each case. The first two break enable, which is 0 or 1; the next two
  // break mode, which runs from 0 to 2; the last two pass something that is not a menu. A refused
  // call must neither register the menu nor touch its items.
  for (const Call& c : {Call{tray.menu, 2, 1}, Call{tray.menu, -1, 1}, Call{tray.menu, 1, 3}, Call{tray.menu, 1, -1},
                        Call{reinterpret_cast<HMENU>(0x4321), 1, 1}, Call{nullptr, 1, 1}}) {
    EXPECT_EQ(MenuSkinEnable(c.menu, c.enable, c.mode), 0);
    EXPECT_EQ(ConvertMenuTree(c.menu, c.enable, c.mode), 0);
    EXPECT_TRUE(RegisteredMenus().empty());
    EXPECT_EQ(ReadItem(tray.menu, 0).type, static_cast<UINT>(MFT_STRING));
  }
  // Unregistering a menu that is not registered leaves its items as they are.
  SetMenuItemsOwnerDraw(tray.menu, 1);
  EXPECT_EQ(ConvertMenuTree(tray.menu, 0, MENU_MODE_POPUP), 0);
  EXPECT_EQ(ReadItem(tray.menu, 0).type, static_cast<UINT>(MFT_OWNERDRAW));
  // The same menu is accepted with valid arguments, and 1 reports success for both directions. The
  // zeros above therefore come from the arguments and the missing registration, not from the menu.
  EXPECT_EQ(ConvertMenuTree(tray.menu, 1, MENU_MODE_POPUP), 1);
  EXPECT_EQ(ConvertMenuTree(tray.menu, 0, MENU_MODE_POPUP), 1);
}

TEST_F(MenuRegistration, IsMenuBarPopupAsksTheWindowsMenuBar) {
  const HMENU bar = CreateMenu();
  const HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, 11, L"x");
  AppendMenuW(bar, MF_STRING, 10, L"&A");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&B");
  // The window owns the menu bar it is given, and destroying the window destroys bar with file
  // inside it, so there is no DestroyMenu here.
  EngineWindow window(EngineWindow::DefaultProcedure, bar, WS_OVERLAPPEDWINDOW);
  // Item identifiers in menu messages are 32 bits wide, so the submenu's handle is cut to a UINT.
  // Menu handles fit in 32 bits on 64-bit Windows too, and nothing is lost.
  const UINT file_id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(file));
  // The answer is 1 only when the menu is the window's own bar and the identifier names an item
  // with a submenu. The next three checks each break one part: an item without a submenu, a menu
  // that is not the bar, a window without a bar.
  EXPECT_EQ(IsMenuBarPopup(bar, file_id, window.get()), 1);
  EXPECT_EQ(IsMenuBarPopup(bar, 10, window.get()), 0);
  EXPECT_EQ(IsMenuBarPopup(file, file_id, window.get()), 0);
  EngineWindow without_bar;
  EXPECT_EQ(IsMenuBarPopup(bar, file_id, without_bar.get()), 0);
}

TEST_F(MenuRegistration, EveryMessageIsPassedOn) {
  EngineWindow window;
  TrayLikeMenu tray;
  MenuSkinEnable(tray.menu, 1, MENU_MODE_POPUP);
  // The third field is itemID, here the folder item. WM_MEASUREITEM is sent with a real structure
  // because the engine reads it and writes the size through lparam.
  MEASUREITEMSTRUCT measure{ODT_MENU, 0, 1, 0, 0, 0};
  for (UINT message : {static_cast<UINT>(WM_INITMENU), static_cast<UINT>(WM_MEASUREITEM),
                       static_cast<UINT>(WM_EXITMENULOOP), static_cast<UINT>(WM_PAINT), static_cast<UINT>(WM_COMMAND),
                       static_cast<UINT>(WM_USER + 5), 0u}) {
    const WPARAM wparam = message == WM_INITMENU ? reinterpret_cast<WPARAM>(tray.menu) : 0;
    const LPARAM lparam = message == WM_MEASUREITEM ? reinterpret_cast<LPARAM>(&measure) : 0;
    EXPECT_EQ(MenuSkinWindowProc(window.get(), message, wparam, lparam), HOOK_PASS_ON) << message;
  }
  EXPECT_EQ(HOOK_PASS_ON, 0xE0E0E0E1u);
}

// The menu is not registered: only the current menu can answer a lookup. Item 6 lies in the
// submenu that opens, item 1 in the menu above it.
TEST_F(MenuRegistration, InitMenuSetsTheCurrentMenuAndExitMenuLoopChangesNothing) {
  TrayLikeMenu tray;
  MenuSkinWindowProc(nullptr, WM_INITMENU, reinterpret_cast<WPARAM>(tray.styles), 0);
  EXPECT_EQ(MenuItemTextById(6), "Офис 2000");
  EXPECT_EQ(MenuItemTextById(1), "");
  MenuSkinWindowProc(nullptr, WM_EXITMENULOOP, 0, 0);
  EXPECT_EQ(MenuItemTextById(6), "Офис 2000");
  EXPECT_EQ(MenuItemTextById(1), "");
}

// Measuring, through the message as the system sends it.
MEASUREITEMSTRUCT Measure(HWND window, UINT id, UINT control_type = ODT_MENU) {
  MEASUREITEMSTRUCT measure{};
  measure.CtlType = control_type;
  measure.itemID = id;
  // These two sizes cannot be mistaken for a measured result. If the engine ignores the message
  // they come back unchanged, which the list box check relies on.
  measure.itemWidth = 7777;
  measure.itemHeight = 8888;
  MenuSkinWindowProc(window, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
  return measure;
}

TEST_F(MenuRegistration, MeasuringInEveryStyle) {
  EngineWindow window;
  TrayLikeMenu tray;
  MenuSkinEnable(tray.menu, 1, MENU_MODE_POPUP);
  // The measure message carries just an identifier, and the text is looked up from the current
  // menu first, so the menu has to be announced as the system does before it opens.
  MenuSkinWindowProc(window.get(), WM_INITMENU, reinterpret_cast<WPARAM>(tray.menu), 0);
  // Every style's items are in the menu font, the one in use since the start.
  ASSERT_NE(ItemFontInUse(), nullptr);
  // The expected extents are taken on the same window's device context and in the same font as the
  // items use, so the test holds for whatever menu font the machine has.
  const SIZE folder = TextExtent(ItemFontInUse(), kFolder, window.get());
  const SIZE exit = TextExtent(ItemFontInUse(), kExit, window.get());
  ASSERT_GT(folder.cx, 40);
  for (int style = 0; style < MENU_SKIN_STYLE_COUNT; ++style) {
    MenuSkinSetStyle(style);
    const MEASUREITEMSTRUCT item = Measure(window.get(), 1);
    // Width is the text plus 32 and height the text plus 8, the same in each style: a text of 100
    // by 16 gives an item of 132 by 24.
    EXPECT_EQ(static_cast<LONG>(item.itemWidth), folder.cx + 32) << style;
    EXPECT_EQ(static_cast<LONG>(item.itemHeight), folder.cy + 8) << style;
    // The whole text with its tab and accelerator is measured.
    EXPECT_EQ(static_cast<LONG>(Measure(window.get(), 4).itemWidth), exit.cx + 32) << style;
    const MEASUREITEMSTRUCT separator = Measure(window.get(), static_cast<UINT>(-1));
    EXPECT_EQ(separator.itemWidth, 26u) << style;
    EXPECT_EQ(separator.itemHeight, 5u) << style;
    // An identifier no menu has: an empty text, measured as a separator.
    EXPECT_EQ(Measure(window.get(), 4242).itemHeight, 5u) << style;
  }
  // Another control's measure message is left alone.
  const MEASUREITEMSTRUCT other = Measure(window.get(), 1, ODT_LISTBOX);
  EXPECT_EQ(other.itemWidth, 7777u);
  EXPECT_EQ(other.itemHeight, 8888u);
}

TEST_F(MenuRegistration, MeasuringABarPopupItemDropsTheAmpersandsAndTheColumn) {
  const HMENU bar = CreateMenu();
  const HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, 11, L"x");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&\x0424\x0430\x0439\x043B");  // &Файл
  AppendMenuW(bar, MF_STRING, 12, L"&Help");
  EngineWindow window(EngineWindow::DefaultProcedure, bar, WS_OVERLAPPEDWINDOW);
  MenuSkinEnable(bar, 1, MENU_MODE_BAR);
  MenuSkinWindowProc(window.get(), WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
  // The expected text is the item's without its "&", measured in the bar font rather than the item
  // font.
  const SIZE plain = TextExtent(CurrentMenuSkinStyle().barFont, L"\x0424\x0430\x0439\x043B", window.get());
  const MEASUREITEMSTRUCT item = Measure(window.get(), static_cast<UINT>(reinterpret_cast<UINT_PTR>(file)));
  // Nothing is added to the width, unlike the 32 for a popup item, while the height still grows by
  // 8. IsMenuBarPopup's conditions hold here: bar is the window's menu and the item has a submenu.
  EXPECT_EQ(static_cast<LONG>(item.itemWidth), plain.cx);
  EXPECT_EQ(static_cast<LONG>(item.itemHeight), plain.cy + 8);
  // A bar item without a submenu is measured as a popup item, "&" and all.
  const SIZE help = TextExtent(ItemFontInUse(), L"&Help", window.get());
  EXPECT_EQ(static_cast<LONG>(Measure(window.get(), 12).itemWidth), help.cx + 32);
}

// The start selects style 2, whose items are in the menu font.
TEST_F(MenuRegistration, MenuFontIsTheSystemMenuFont) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  LOGFONTW font{};
  // GetObjectW returns the number of bytes it stored. A null or foreign handle would give another
  // number, so the comparison stops the test before font is read.
  ASSERT_EQ(GetObjectW(static_cast<HFONT>(ItemFontInUse()), sizeof font, &font), static_cast<int>(sizeof font));
  EXPECT_STREQ(font.lfFaceName, metrics.lfMenuFont.lfFaceName);
  EXPECT_EQ(font.lfHeight, metrics.lfMenuFont.lfHeight);
  EXPECT_EQ(font.lfWeight, metrics.lfMenuFont.lfWeight);
  // Made once: a second start, and any style after it, keep the same font.
  const FontHandle made = ItemFontInUse();
  // Another style is chosen first, so that the second start has something to reset: the column of
  // 22 checked below is read after MenuSkinInit has selected style 2 again.
  MenuSkinSetStyle(5);
  MenuSkinInit();
  EXPECT_EQ(ItemFontInUse(), made);
  EXPECT_EQ(ColumnWidthInUse(), 22);
  MenuSkinSetStyle(4);
  EXPECT_EQ(ItemFontInUse(), made);
}

TEST_F(MenuRegistration, StyleZeroTakesTheSystemColoursAtItsSelection) {
  // The three arrays run in parallel: entry 0 is the highlight colour, entry 1 the menu colour.
  // The originals must be read before SetSysColors, which changes the colours for the whole
  // desktop.
  const int elements[2] = {COLOR_HIGHLIGHT, COLOR_MENU};
  const COLORREF original[2] = {GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_MENU)};
  const COLORREF changed[2] = {RGB(12, 34, 56), RGB(201, 202, 203)};
  MenuSkinSetStyle(0);
  EXPECT_EQ(CurrentMenuSkinStyle().selTop, original[0]);
  ASSERT_TRUE(SetSysColors(2, elements, changed));
  // Selected earlier, style 0 keeps the old colours until it is selected again.
  EXPECT_EQ(CurrentMenuSkinStyle().selTop, original[0]);
  MenuSkinSetStyle(0);
  // The style is copied before the system colours are put back, and the checks run on the copy.
  // Between the change and the restore there are only EXPECT checks, which do not leave the
  // function; an ASSERT there could leave the desktop with the test's colours.
  const MenuSkinStyle now = CurrentMenuSkinStyle();
  SetSysColors(2, elements, original);
  EXPECT_EQ(now.selTop, changed[0]);
  EXPECT_EQ(now.barHotTop, changed[0]);
  EXPECT_EQ(now.back, changed[1]);
  EXPECT_EQ(now.checkBoxGrayed, changed[1]);
  // Menu text, grayed text and highlighted text were not among the changed colours, so they can
  // still be compared with the system's values after the restore.
  EXPECT_EQ(now.text, GetSysColor(COLOR_MENUTEXT));
  EXPECT_EQ(now.checkMarkGrayed, GetSysColor(COLOR_GRAYTEXT));
  EXPECT_EQ(now.selText, GetSysColor(COLOR_HIGHLIGHTTEXT));
}

}  // namespace
