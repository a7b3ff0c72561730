// A real popup menu: TrackPopupMenu on a window whose procedure hands every message to the
// skin engine, so that the system itself sends WM_INITMENU, WM_MEASUREITEM and WM_DRAWITEM.
// While the menu is open (WM_ENTERIDLE) the popup window's picture is taken, a key moves
// the selection, and the menu is cancelled.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "menu_skin_support.h"
#include "menuskin/item_rules.h"
#include "menuskin/menu_registration_win.h"
#include "menuskin/skin_style.h"
#include "windowing/window_objects.h"

using namespace ekranix::menuskin;
using namespace ekranix::testing;
using ekranix::runtime::HOOK_PASS_ON;

namespace {

constexpr std::uint32_t kSentinel = 0x5A3C1E;
constexpr UINT_PTR kSelectionTimer = 2, kSafetyTimer = 99;

const std::wstring kFolder = L"\x041F\x0430\x043F\x043A\x0430 \x0441\x043D\x0438\x043C\x043A\x043E\x0432";  // Папка снимков
const std::wstring kStyle = L"\x0421\x0442\x0438\x043B\x044C \x043C\x0435\x043D\x044E";                   // Стиль меню
const std::wstring kExit = L"\x0412\x044B\x0445\x043E\x0434";                                                // Выход

struct Draw {
  DRAWITEMSTRUCT before;  // as the system sent it
  DRAWITEMSTRUCT after;   // as the engine left it
  HWND dc_window;         // the window of its device context
};

struct Recorded {
  int phase = 0;
  int not_passed_on = 0;
  HMENU initialised = nullptr;
  HWND popup = nullptr;
  std::map<UINT, MEASUREITEMSTRUCT> measured;
  std::vector<Draw> drawn;
  size_t drawn_before_selection = 0;
  std::unique_ptr<WindowPicture> opened, selected;
};
Recorded recorded;

void TakeOpenedPicture(HWND window) {
  recorded.opened = std::make_unique<WindowPicture>(recorded.popup);
  // Cover the frame's top line: only a new frame paint can bring it back.
  RECT rect{};
  GetWindowRect(recorded.popup, &rect);
  HDC dc = GetWindowDC(recorded.popup);
  HBRUSH brush = CreateSolidBrush(RGB(0x5A, 0x3C, 0x1E));
  RECT top{0, 0, rect.right - rect.left, 1};
  FillRect(dc, &top, brush);
  DeleteObject(brush);
  ReleaseDC(recorded.popup, dc);
  recorded.drawn_before_selection = recorded.drawn.size();
  // The menu loop takes keys from this thread's queue: select the first item.
  PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageW(window, WM_KEYUP, VK_DOWN, 0xC0000001);
  // Timer messages come only when the queue is empty, so after the key has been handled.
  SetTimer(window, kSelectionTimer, 50, nullptr);
  recorded.phase = 1;
}

void TakeSelectedPictureAndClose(HWND window) {
  KillTimer(window, kSelectionTimer);
  recorded.selected = std::make_unique<WindowPicture>(recorded.popup);
  recorded.phase = 2;
  PostMessageW(window, WM_CANCELMODE, 0, 0);
}

LRESULT CALLBACK RecordingProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DRAWITEMSTRUCT before{};
  if (message == WM_DRAWITEM) before = *reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
  if (MenuSkinWindowProc(window, message, wparam, lparam) != HOOK_PASS_ON) ++recorded.not_passed_on;
  switch (message) {
    case WM_INITMENU:
      recorded.initialised = reinterpret_cast<HMENU>(wparam);
      break;
    case WM_MEASUREITEM: {
      const auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
      recorded.measured[measure->itemID] = *measure;
      return TRUE;
    }
    case WM_DRAWITEM:
      recorded.drawn.push_back(Draw{before, *reinterpret_cast<DRAWITEMSTRUCT*>(lparam), WindowFromDC(before.hDC)});
      return TRUE;
    case WM_ENTERIDLE:
      if (wparam == MSGF_MENU && lparam) {
        recorded.popup = reinterpret_cast<HWND>(lparam);
        if (recorded.phase == 0) TakeOpenedPicture(window);
      }
      return 0;
    case WM_TIMER:
      if (wparam == kSelectionTimer && recorded.phase == 1) TakeSelectedPictureAndClose(window);
      if (wparam == kSafetyTimer) EndMenu();
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST(MenuPopup, TheSystemsMenuLoopMeasuresAndDrawsEveryItemThroughTheEngine) {
  StartMenuSkinEngine();
  recorded = Recorded{};
  const HMENU menu = CreatePopupMenu();
  const HMENU styles = CreatePopupMenu();
  AppendMenuW(styles, MF_STRING, 6, L"\x041E\x0444\x0438\x0441 XP");
  AppendMenuW(menu, MF_STRING, 1, kFolder.c_str());
  AppendMenuW(menu, MF_SEPARATOR, static_cast<UINT_PTR>(-1), nullptr);
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(styles), kStyle.c_str());
  AppendMenuW(menu, MF_STRING | MF_CHECKED, 18, L"\x0417\x043D\x0430\x0447\x043A\x0438");
  AppendMenuW(menu, MF_STRING, 4, kExit.c_str());
  MenuSkinEnable(menu, 1, MENU_MODE_POPUP);
  MenuSkinSetStyle(1);
  const HICON icon = SolidIcon(RGB(220, 20, 30));
  MenuSkinSetItemIcon(menu, 4, icon);

  EngineWindow owner(RecordingProcedure, nullptr, WS_POPUP | WS_VISIBLE);
  SetTimer(owner.get(), kSafetyTimer, 15000, nullptr);
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, 500, 300, 0, owner.get(), nullptr);
  KillTimer(owner.get(), kSafetyTimer);
  ASSERT_EQ(recorded.phase, 2) << "the menu did not open and idle";
  EXPECT_EQ(recorded.not_passed_on, 0);
  EXPECT_EQ(recorded.initialised, menu);

  // Measured: texts plus 32 and 8, the separator 26 by 5.
  const UINT styles_id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(styles));
  struct Measured {
    UINT id;
    std::wstring text;
  };
  for (const Measured& m : {Measured{1, kFolder}, Measured{styles_id, kStyle}, Measured{4, kExit},
                            Measured{18, L"\x0417\x043D\x0430\x0447\x043A\x0438"}}) {
    ASSERT_EQ(recorded.measured.count(m.id), 1u) << m.id;
    const SIZE text = TextExtent(ItemFontInUse(), m.text);
    EXPECT_EQ(static_cast<LONG>(recorded.measured[m.id].itemWidth), text.cx + 32) << m.id;
    EXPECT_EQ(static_cast<LONG>(recorded.measured[m.id].itemHeight), text.cy + 8) << m.id;
  }
  ASSERT_EQ(recorded.measured.count(static_cast<UINT>(-1)), 1u);
  EXPECT_EQ(recorded.measured[static_cast<UINT>(-1)].itemWidth, 26u);
  EXPECT_EQ(recorded.measured[static_cast<UINT>(-1)].itemHeight, 5u);

  // Drawn whole, each at its measured height; the engine moved each text item's left edge.
  std::map<UINT, Draw> entire;
  for (size_t i = 0; i < recorded.drawn_before_selection; ++i) {
    const Draw& d = recorded.drawn[i];
    EXPECT_EQ(d.before.CtlType, static_cast<UINT>(ODT_MENU));
    EXPECT_EQ(d.before.hwndItem, reinterpret_cast<HWND>(menu));
    if (d.before.itemAction == ODA_DRAWENTIRE) entire[d.before.itemID] = d;
  }
  ASSERT_EQ(entire.size(), 5u);
  for (const auto& [id, d] : entire) {
    EXPECT_EQ(d.before.rcItem.bottom - d.before.rcItem.top, static_cast<LONG>(recorded.measured[id].itemHeight)) << id;
    EXPECT_EQ(d.after.rcItem.left, d.before.rcItem.left + (id == static_cast<UINT>(-1) ? 0 : 26)) << id;
    EXPECT_EQ(d.dc_window, recorded.popup) << id;
  }
  EXPECT_EQ(entire[4].before.itemData, reinterpret_cast<ULONG_PTR>(icon));
  EXPECT_NE(entire[18].before.itemState & ODS_CHECKED, 0u);

  // The opened popup: the style-1 frame, and the items as the engine painted them.
  ASSERT_TRUE(recorded.opened);
  const WindowPicture& opened = *recorded.opened;
  RECT window_rect{};
  GetWindowRect(recorded.popup, &window_rect);
  POINT client{0, 0};
  ClientToScreen(recorded.popup, &client);
  const int dx = client.x - window_rect.left, dy = client.y - window_rect.top;  // item context to window picture
  const int w = opened.width(), h = opened.height();
  for (int x = 0; x < w; ++x) {
    EXPECT_EQ(opened.at(x, 0), Px(120, 116, 86)) << x;
    EXPECT_EQ(opened.at(x, h - 1), Px(120, 116, 86)) << x;
    EXPECT_EQ(opened.at(x, 1), x == 0 || x == w - 1 ? Px(120, 116, 86) : Px(243, 243, 243)) << x;
  }
  for (int y = 4; y < h - 4; ++y) {
    EXPECT_EQ(opened.at(0, y), Px(120, 116, 86)) << y;
    EXPECT_EQ(opened.at(2, y), Px(230, 225, 209)) << y;
  }
  const RECT folder = entire[1].before.rcItem;
  const int middle = dy + (folder.top + folder.bottom) / 2;
  for (int x = 0; x < 22; ++x) EXPECT_EQ(opened.at(dx + folder.left + x, middle), Px(230, 225, 209)) << x;
  const RECT folder_ink = InkBox(opened, RECT{dx + folder.left + 22, dy + folder.top, dx + folder.right, dy + folder.bottom},
                                 [](std::uint32_t p) { return p != Px(243, 243, 243); });
  EXPECT_GE(folder_ink.left, dx + folder.left + 26);
  EXPECT_LT(folder_ink.left, folder_ink.right);
  const RECT exit = entire[4].before.rcItem;
  const int icon_top = dy + exit.top + (exit.bottom - exit.top) / 2 - 8;
  for (int y = icon_top; y < icon_top + 16; ++y)
    for (int x = dx + exit.left + 3; x < dx + exit.left + 19; ++x) EXPECT_EQ(opened.at(x, y), Px(220, 20, 30)) << x << "," << y;

  // Moving the selection painted the chosen item selected and did not paint the frame again.
  const Draw* selection = nullptr;
  for (size_t i = recorded.drawn_before_selection; i < recorded.drawn.size(); ++i)
    if (recorded.drawn[i].before.itemAction == ODA_SELECT && (recorded.drawn[i].before.itemState & ODS_SELECTED))
      selection = &recorded.drawn[i];
  ASSERT_NE(selection, nullptr) << "no selection was drawn";
  ASSERT_TRUE(recorded.selected);
  const WindowPicture& selected = *recorded.selected;
  for (int x = 0; x < w; ++x) EXPECT_EQ(selected.at(x, 0), kSentinel) << x;
  const RECT chosen = selection->before.rcItem;
  EXPECT_EQ(selected.at(dx + chosen.left, dy + chosen.top + 3), Px(49, 106, 197));
  EXPECT_EQ(selected.at(dx + chosen.left + 5, dy + chosen.top + 3), Px(193, 210, 238));

  MenuSkinEnable(menu, 0, MENU_MODE_POPUP);
  DestroyMenu(menu);
  DestroyIcon(icon);
}

}  // namespace
