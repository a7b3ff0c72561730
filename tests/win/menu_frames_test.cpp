// The popup window frame and the menu-bar strip, on real windows: a popup window that tells
// which menu it shows (MN_GETHMENU), an owner window with a real menu bar, pixels read
// back from the windows' own device contexts.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "menu_skin_support.h"
#include "menuskin/item_painting_win.h"
#include "menuskin/menu_frames_win.h"
#include "menuskin/menu_frames_win_testing.h"
#include "menuskin/menu_registration_win.h"
#include "menuskin/registered_menus.h"
#include "menuskin/skin_style.h"

using namespace ekranix::menuskin;
using namespace ekranix::testing;

namespace {

constexpr std::uint32_t kSentinel = 0x5A3C1E;
constexpr UINT kGetShownMenu = 0x01E1;  // MN_GETHMENU
constexpr int kPopupWidth = 120, kPopupHeight = 80;

HMENU shownMenu = nullptr;  // what the test popup window says it shows

LRESULT CALLBACK PopupProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kGetShownMenu) return reinterpret_cast<LRESULT>(shownMenu);
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcW(window, message, wparam, lparam);
}

// Fills the whole window, non-client area included, with the sentinel.
void FillWindow(HWND window, std::uint32_t colour = kSentinel) {
  RECT rect{};
  GetWindowRect(window, &rect);
  HDC dc = GetWindowDC(window);
  HBRUSH brush = CreateSolidBrush(RGB(colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF));
  RECT all{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  ReleaseDC(window, dc);
}

// Settles a shown window's own painting, so that nothing the system paints later falls
// between a test's painting and its reading.
void Settle(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASENOW | RDW_ALLCHILDREN);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

class MenuFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    StartMenuSkinEngine();
    MenuSkinSetStyle(1);
    bar_ = CreateMenu();
    file_ = CreatePopupMenu();
    edit_ = CreatePopupMenu();
    AppendMenuW(file_, MF_STRING, 11, L"\x041E\x0442\x043A\x0440\x044B\x0442\x044C");                 // Открыть
    AppendMenuW(edit_, MF_STRING, 21, L"\x041A\x043E\x043F\x0438\x0440\x043E\x0432\x0430\x0442\x044C");  // Копировать
    AppendMenuW(bar_, MF_POPUP, reinterpret_cast<UINT_PTR>(file_), L"&\x0424\x0430\x0439\x043B");        // &Файл
    AppendMenuW(bar_, MF_POPUP, reinterpret_cast<UINT_PTR>(edit_), L"&\x041F\x0440\x0430\x0432\x043A\x0430");  // &Правка
    AppendMenuW(bar_, MF_STRING, 31, L"\x0421\x043F\x0440\x0430\x0432\x043A\x0430");                      // Справка
    // A popup window with a menu bar: drawn by the system, with no window manager involved.
    owner_ = std::make_unique<EngineWindow>(EngineWindow::DefaultProcedure, bar_, WS_POPUP | WS_BORDER | WS_VISIBLE);
    plain_owner_ = std::make_unique<EngineWindow>();
    popup_ = std::make_unique<EngineWindow>(PopupProcedure, nullptr, WS_POPUP | WS_VISIBLE);
    Settle(owner_->get());
    shownMenu = file_;
  }
  void TearDown() override {
    shownMenu = nullptr;
    popup_.reset();
    owner_.reset();
    plain_owner_.reset();
  }

  // The owner's first bar item, in screen coordinates.
  RECT BarItem(int position = 0) const {
    RECT item{};
    GetMenuItemRect(owner_->get(), bar_, position, &item);
    return item;
  }

  void PlacePopup(int x, int y) {
    SetWindowPos(popup_->get(), HWND_TOP, x, y, kPopupWidth, kPopupHeight, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Settle(popup_->get());
    FillWindow(popup_->get());
  }

  // A draw message on the popup's device context, as the system sends for its items.
  DRAWITEMSTRUCT PopupDraw(HMENU menu, UINT id, UINT action, HDC dc) const {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = id;
    draw.itemAction = action;
    draw.hwndItem = reinterpret_cast<HWND>(menu);
    draw.hDC = dc;
    draw.rcItem = RECT{3, 30, kPopupWidth - 3, 52};
    return draw;
  }

  HMENU bar_ = nullptr, file_ = nullptr, edit_ = nullptr;
  std::unique_ptr<EngineWindow> owner_, plain_owner_, popup_;
};

// The frame of style 1 on a window picture, the joint aside.
void ExpectStyleOneFrame(const WindowPicture& picture, int top_gap_end = 0, int bottom_gap_end = 0) {
  const int w = picture.width(), h = picture.height();
  const std::uint32_t frame = Px(120, 116, 86), back = Px(243, 243, 243), column = Px(230, 225, 209);
  for (int x = 0; x < w; ++x) {
    const bool top_gap = x >= 1 && x < top_gap_end, bottom_gap = x >= 1 && x < bottom_gap_end;
    EXPECT_EQ(picture.at(x, 0), top_gap ? back : frame) << "top line, x " << x;
    EXPECT_EQ(picture.at(x, h - 1), bottom_gap ? back : frame) << "bottom line, x " << x;
  }
  for (int y = 0; y < h; ++y) {
    EXPECT_EQ(picture.at(0, y), frame) << "left line, y " << y;
    EXPECT_EQ(picture.at(w - 1, y), frame) << "right line, y " << y;
  }
  // Two inner rings in the background colour, apart from the column line on the left.
  for (int ring = 1; ring <= 2; ++ring) {
    for (int x = 3; x < w - ring; ++x) {
      EXPECT_EQ(picture.at(x, ring), back) << "ring " << ring << ", x " << x;
      EXPECT_EQ(picture.at(x, h - 1 - ring), back) << "ring " << ring << ", x " << x;
    }
    for (int y = ring; y < h - ring; ++y) EXPECT_EQ(picture.at(w - 1 - ring, y), back) << "ring " << ring << ", y " << y;
  }
  EXPECT_EQ(picture.at(1, 1), back);
  EXPECT_EQ(picture.at(1, h - 2), back);
  // The 2-pixel line in the column's colour down the inner left edge, at x 2.
  for (int y = 4; y < h - 4; ++y) {
    EXPECT_EQ(picture.at(2, y), column) << "column line, y " << y;
    const int covered = (picture.at(1, y) == column) + (picture.at(2, y) == column) + (picture.at(3, y) == column);
    EXPECT_EQ(covered, 2) << "column line, y " << y;
  }
  // Inside the rings nothing is painted.
  for (int y = 3; y < h - 3; ++y)
    for (int x = 4; x < w - 3; ++x) ASSERT_EQ(picture.at(x, y), kSentinel) << x << "," << y;
}

TEST_F(MenuFrames, PopupWithoutABarItemGetsTheThreeRingsAndTheColumnLine) {
  PlacePopup(600, 400);
  HDC dc = GetDC(popup_->get());
  PaintMenuWindowFrame(plain_owner_->get(), PopupDraw(file_, 11, ODA_DRAWENTIRE, dc));
  ReleaseDC(popup_->get(), dc);
  ExpectStyleOneFrame(WindowPicture(popup_->get()));
}

TEST_F(MenuFrames, PopupBelowItsBarItemOpensItsTopLineUnderTheItem) {
  const RECT item = BarItem(0);
  ASSERT_GT(item.right - item.left, 10) << "the menu bar has no layout";
  PlacePopup(item.left, item.bottom);
  HDC dc = GetDC(popup_->get());
  PaintMenuWindowFrame(owner_->get(), PopupDraw(file_, 11, ODA_DRAWENTIRE, dc));
  ReleaseDC(popup_->get(), dc);
  // The gap covers x 1 up to, not including, e = the item's width minus 3.
  ExpectStyleOneFrame(WindowPicture(popup_->get()), (item.right - item.left) - 3, 0);
}

TEST_F(MenuFrames, PopupAboveItsBarItemOpensItsBottomLineAndOutlinesTheItem) {
  MenuSkinSetStyle(4);  // its bar outline and joint colours differ from every other colour here
  const MenuSkinStyle& s = CurrentMenuSkinStyle();
  const RECT item = BarItem(1);
  shownMenu = edit_;
  PlacePopup(item.left, item.top - kPopupHeight);
  FillWindow(owner_->get());
  HDC dc = GetDC(popup_->get());
  PaintMenuWindowFrame(owner_->get(), PopupDraw(edit_, 21, ODA_DRAWENTIRE, dc));
  ReleaseDC(popup_->get(), dc);
  const WindowPicture popup(popup_->get());
  const int e = (item.right - item.left) - 3;
  for (int x = 0; x < kPopupWidth; ++x) {
    EXPECT_EQ(popup.at(x, 0), Px(s.windowFrame)) << x;
    EXPECT_EQ(popup.at(x, kPopupHeight - 1), x >= 1 && x < e ? Px(s.back) : Px(s.windowFrame)) << x;
  }
  // The bar item, on the owner window: outlined in barOpenFrame, its two top lines barOpenTop.
  RECT window_rect{};
  GetWindowRect(owner_->get(), &window_rect);
  const RECT i{item.left - window_rect.left, item.top - window_rect.top, item.right - window_rect.left,
               item.bottom - window_rect.top};
  const WindowPicture owner(owner_->get());
  std::string where;
  EXPECT_EQ(CountWrongPixels(owner, RECT{i.left, i.top, i.right, i.bottom},
                             [&](int x, int y) {
                               if (y == i.bottom - 1 && x < i.right - 3) return Px(s.barOpenFrame);
                               if ((x == i.left || x == i.right - 3) && y < i.bottom - 1) return Px(s.barOpenFrame);
                               if ((y == i.top || y == i.top + 1) && x > i.left && x < i.right - 3) return Px(s.barOpenTop);
                               return kSentinel;
                             },
                             RECT{0, 0, 0, 0}, &where),
            0)
      << where;
}

TEST_F(MenuFrames, NoJointWhenTheShownMenuIsNoneOfTheBarsSubmenus) {
  const RECT item = BarItem(0);
  const HMENU other = CreatePopupMenu();
  shownMenu = other;
  PlacePopup(item.left, item.bottom);
  HDC dc = GetDC(popup_->get());
  PaintMenuWindowFrame(owner_->get(), PopupDraw(other, 11, ODA_DRAWENTIRE, dc));
  shownMenu = nullptr;  // a window that shows no menu: no joint either
  FillWindow(popup_->get());
  PaintMenuWindowFrame(owner_->get(), PopupDraw(other, 11, ODA_DRAWENTIRE, dc));
  ReleaseDC(popup_->get(), dc);
  ExpectStyleOneFrame(WindowPicture(popup_->get()));
  DestroyMenu(other);
}

TEST_F(MenuFrames, NoFrameOnTheWindowItselfOrWithoutAWindow) {
  PlacePopup(600, 400);
  HDC dc = GetDC(popup_->get());
  PaintMenuWindowFrame(popup_->get(), PopupDraw(file_, 11, ODA_DRAWENTIRE, dc));
  ReleaseDC(popup_->get(), dc);
  const WindowPicture popup(popup_->get());
  EXPECT_EQ(CountWrongPixels(popup, RECT{0, 0, popup.width(), popup.height()}, [](int, int) { return kSentinel; }), 0);
  HDC memory = CreateCompatibleDC(nullptr);
  EXPECT_EQ(PaintMenuWindowFrame(owner_->get(), PopupDraw(file_, 11, ODA_DRAWENTIRE, memory)), 0);
  DeleteDC(memory);
}

// The frame decision of item painting, with items painted on the popup window: whether the
// frame's corner pixel comes back tells each decision. The pair is remembered also for a
// selection, which paints no frame: the draw-entire paint after it is framed again.
TEST_F(MenuFrames, FrameIsPaintedWhenThePaintKindChangesNotForASelection) {
  MenuSkinEnable(file_, 1, MENU_MODE_POPUP);
  MenuSkinEnable(edit_, 1, MENU_MODE_POPUP);
  PlacePopup(600, 400);
  HDC dc = GetDC(popup_->get());
  const auto paint = [&](HMENU menu, UINT id, UINT action, UINT state = 0) {
    FillWindow(popup_->get());
    DRAWITEMSTRUCT draw = PopupDraw(menu, id, action, dc);
    draw.itemState = state;
    MenuSkinWindowProc(plain_owner_->get(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    return WindowPicture(popup_->get()).at(0, 0) == Px(120, 116, 86);
  };
  struct Step {
    HMENU menu;
    UINT id, action, state;
    bool framed;
  };
  for (const Step& step : {Step{file_, 11, ODA_DRAWENTIRE, 0, true}, Step{file_, 11, ODA_DRAWENTIRE, 0, false},
                           Step{file_, 11, ODA_SELECT, ODS_SELECTED, false}, Step{file_, 11, ODA_SELECT, 0, false},
                           Step{file_, 11, ODA_DRAWENTIRE, 0, true}, Step{edit_, 21, ODA_DRAWENTIRE, 0, true},
                           Step{edit_, 21, ODA_FOCUS, 0, true}, Step{file_, 11, ODA_SELECT, 0, false},
                           Step{file_, 11, ODA_DRAWENTIRE, 0, true}}) {
    EXPECT_EQ(paint(step.menu, step.id, step.action, step.state), step.framed)
        << (step.menu == file_ ? "file" : "edit") << " action " << step.action;
  }
  // Style 0 paints no frame, and the decision is not taken: back in style 1 the pair is still
  // the last one before it (file, draw-entire), so that paint stays unframed and edit's is framed.
  MenuSkinSetStyle(0);
  EXPECT_FALSE(paint(edit_, 21, ODA_DRAWENTIRE));
  MenuSkinSetStyle(1);
  EXPECT_FALSE(paint(file_, 11, ODA_DRAWENTIRE));
  EXPECT_TRUE(paint(edit_, 21, ODA_DRAWENTIRE));
  ReleaseDC(popup_->get(), dc);
}

// At another DPI each line of the frame is as wide as it scales to: the outer line, the two
// rings and the column line. (At 96 DPI: 1, 2 and 2 pixels, the test above.)
TEST_F(MenuFrames, AtAnotherDpiTheFramesLinesAreScaled) {
  const std::uint32_t frame = Px(120, 116, 86), back = Px(243, 243, 243), column = Px(230, 225, 209);
  for (const int dpi : {120, 144, 192}) {
    SCOPED_TRACE(::testing::Message() << dpi << " DPI");
    MenuSkinSetDpi(dpi);
    PlacePopup(600, 400);
    HDC dc = GetDC(popup_->get());
    PaintMenuWindowFrame(plain_owner_->get(), PopupDraw(file_, 11, ODA_DRAWENTIRE, dc));
    ReleaseDC(popup_->get(), dc);
    const WindowPicture picture(popup_->get());
    const int w = picture.width(), h = picture.height();
    const int outer = MulDiv(1, dpi, 96), rings = MulDiv(3, dpi, 96);
    const int line_left = MulDiv(2, dpi, 96), line_width = MulDiv(2, dpi, 96);
    int wrong = 0;
    for (int ring = 0; ring < rings; ++ring) {
      const std::uint32_t want = ring < outer ? frame : back;
      for (int x = std::max(ring, line_left + line_width + 1); x < w - ring; ++x)
        wrong += (picture.at(x, ring) != want) + (picture.at(x, h - 1 - ring) != want);
      for (int y = ring; y < h - ring; ++y) wrong += picture.at(w - 1 - ring, y) != want;
      if (ring < outer)
        for (int y = 0; y < h; ++y) wrong += picture.at(ring, y) != frame;
    }
    EXPECT_EQ(wrong, 0) << "the outer line and the rings";
    for (int y = rings + 1; y < h - rings - 1; ++y) {
      int covered = 0;
      for (int x = outer; x < line_left + line_width + 1; ++x) covered += picture.at(x, y) == column;
      EXPECT_EQ(covered, line_width) << "column line, y " << y;
      EXPECT_EQ(picture.at(line_left, y), column) << "column line, y " << y;
    }
    for (int y = rings; y < h - rings; ++y)
      for (int x = std::max(rings, line_left + line_width + 1); x < w - rings; ++x)
        ASSERT_EQ(picture.at(x, y), kSentinel) << "inside, " << x << "," << y;
  }
  MenuSkinSetDpi(96);
}

// A menu closed without a selection (Escape, a click elsewhere) ends on a draw-entire paint;
// the next opening starts with one for the same menu. WM_INITMENU, which every opening
// sends, makes that paint frame the popup again.
TEST_F(MenuFrames, EveryOpeningIsFramedAlsoAfterAnOpeningWithoutSelection) {
  MenuSkinEnable(file_, 1, MENU_MODE_POPUP);
  PlacePopup(600, 400);
  HDC dc = GetDC(popup_->get());
  // How many pixels of the frame's rings (above the item, which covers the rest) are wrong.
  const auto wrong_ring_pixels = [&] {
    FillWindow(popup_->get());
    DRAWITEMSTRUCT draw = PopupDraw(file_, 11, ODA_DRAWENTIRE, dc);
    MenuSkinWindowProc(plain_owner_->get(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    const WindowPicture picture(popup_->get());
    const std::uint32_t frame = Px(120, 116, 86), back = Px(243, 243, 243);
    int wrong = 0;
    for (int x = 0; x < picture.width(); ++x) {
      wrong += picture.at(x, 0) != frame;
      wrong += picture.at(x, picture.height() - 1) != frame;
      if (x >= 3 && x < picture.width() - 2) wrong += (picture.at(x, 1) != back) + (picture.at(x, 2) != back);
    }
    for (int y = 0; y < 30; ++y) wrong += (picture.at(0, y) != frame) + (picture.at(picture.width() - 1, y) != frame);
    return wrong;
  };
  for (const bool opening_message : {true, false}) {
    SCOPED_TRACE(opening_message ? "WM_INITMENU between the paints" : "no WM_INITMENU between them");
    MenuSkinWindowProc(plain_owner_->get(), WM_INITMENU, reinterpret_cast<WPARAM>(file_), 0);
    EXPECT_EQ(wrong_ring_pixels(), 0) << "the first paint of an opening";
    if (opening_message) MenuSkinWindowProc(plain_owner_->get(), WM_INITMENU, reinterpret_cast<WPARAM>(file_), 0);
    const int wrong = wrong_ring_pixels();
    if (opening_message)
      EXPECT_EQ(wrong, 0) << "the first paint of the next opening";
    else
      EXPECT_GT(wrong, 400) << "the same paint kind within one opening paints no frame";
  }
  ReleaseDC(popup_->get(), dc);
}

// Skinned popups ask for square corners (a no-op where the system does not round them):
// once per popup window, on its first draw-entire paint; a context without a window or the
// owner's own asks nothing.
TEST_F(MenuFrames, SkinnedPopupsAskForSquareCornersOncePerPopupWindow) {
  MenuSkinEnable(file_, 1, MENU_MODE_POPUP);
  PlacePopup(600, 400);
  const auto paint = [&](HDC dc, UINT action) {
    DRAWITEMSTRUCT draw = PopupDraw(file_, 11, action, dc);
    MenuSkinWindowProc(plain_owner_->get(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
  };
  HDC memory = CreateCompatibleDC(nullptr);
  const HWND before = LastSquaredPopup();
  paint(memory, ODA_DRAWENTIRE);
  EXPECT_EQ(LastSquaredPopup(), before) << "no window: nothing asked";
  HDC dc = GetDC(popup_->get());
  paint(dc, ODA_SELECT);
  EXPECT_EQ(LastSquaredPopup(), before) << "a selection change asks nothing";
  paint(dc, ODA_DRAWENTIRE);
  EXPECT_EQ(LastSquaredPopup(), popup_->get());
  ReleaseDC(popup_->get(), dc);
  DeleteDC(memory);
}

// The menu-bar strip of a window, in window coordinates on its window device context.
TEST_F(MenuFrames, BarStripIsFilledAndCarriesEveryItemsText) {
  FillWindow(owner_->get());
  HDC dc = GetWindowDC(owner_->get());
  DRAWITEMSTRUCT draw = PopupDraw(bar_, 31, ODA_DRAWENTIRE, dc);
  EXPECT_EQ(PaintMenuBarStrip(owner_->get(), draw), 0);
  ReleaseDC(owner_->get(), dc);
  RECT window_rect{};
  GetWindowRect(owner_->get(), &window_rect);
  const RECT first = BarItem(0), last = BarItem(2);
  const int left = first.left - window_rect.left;
  const RECT strip{left, first.top - window_rect.top, (window_rect.right - window_rect.left) - left,
                   last.bottom - window_rect.top};
  const WindowPicture owner(owner_->get());
  const std::uint32_t back = Px(225, 225, 225);
  RECT all_ink{strip.right, strip.bottom, strip.left, strip.top};
  for (int position = 0; position < 3; ++position) {
    const RECT item = BarItem(position);
    const RECT own{item.left - window_rect.left, item.top - window_rect.top, item.right - window_rect.left + 6,
                   item.bottom - window_rect.top};
    const RECT ink = InkBox(owner, own, [back](std::uint32_t p) { return p != back; });
    ASSERT_LT(ink.left, ink.right) << "no text on bar item " << position;
    EXPECT_GE(ink.left, own.left + 6) << position;
    EXPECT_LE(ink.left, own.left + 8) << position;
    EXPECT_GT(ink.top, own.top) << position;
    EXPECT_LT(ink.bottom, own.bottom) << position;
    all_ink.left = std::min(all_ink.left, ink.left);
    all_ink.top = std::min(all_ink.top, ink.top);
    all_ink.right = std::max(all_ink.right, ink.right);
    all_ink.bottom = std::max(all_ink.bottom, ink.bottom);
  }
  std::string where;
  EXPECT_EQ(CountWrongPixels(owner, RECT{0, 0, owner.width(), owner.height()},
                             [&](int x, int y) { return Inside(strip, x, y) ? back : kSentinel; }, all_ink, &where),
            0)
      << where;
}

TEST_F(MenuFrames, BarStripNeedsAWindowWithAMenuBar) {
  HDC memory = CreateCompatibleDC(nullptr);
  DRAWITEMSTRUCT draw = PopupDraw(bar_, 31, ODA_DRAWENTIRE, memory);
  EXPECT_EQ(PaintMenuBarStrip(plain_owner_->get(), draw), 0);
  EXPECT_EQ(PaintMenuBarStrip(reinterpret_cast<HWND>(0x7777), draw), 0);
  DeleteDC(memory);
  const HMENU empty = CreateMenu();
  EngineWindow empty_bar(EngineWindow::DefaultProcedure, empty, WS_POPUP | WS_VISIBLE);
  Settle(empty_bar.get());
  FillWindow(empty_bar.get());
  HDC dc = GetWindowDC(empty_bar.get());
  draw.hDC = dc;
  EXPECT_EQ(PaintMenuBarStrip(empty_bar.get(), draw), 0);
  ReleaseDC(empty_bar.get(), dc);
  const WindowPicture picture(empty_bar.get());
  EXPECT_EQ(CountWrongPixels(picture, RECT{0, 0, picture.width(), picture.height()}, [](int, int) { return kSentinel; }),
            0);
}

TEST_F(MenuFrames, BarItemsRepaintTheStripUnlessTheStyleHasNoBarBackground) {
  MenuSkinEnable(bar_, 1, MENU_MODE_BAR);
  MenuSkinEnable(bar_, 1, MENU_MODE_POPUP);  // its own items owner-drawn too; the entry stays a bar
  ASSERT_EQ(ReadItem(bar_, 2).type, static_cast<UINT>(MFT_OWNERDRAW));
  RECT window_rect{};
  GetWindowRect(owner_->get(), &window_rect);
  const RECT item = BarItem(2), first = BarItem(0);
  const RECT own{item.left - window_rect.left, item.top - window_rect.top, item.right - window_rect.left,
                 item.bottom - window_rect.top};
  const int probe_x = first.left - window_rect.left + 1, probe_y = first.top - window_rect.top + 1;
  for (int style : {0, 1}) {
    MenuSkinSetStyle(style);
    FillWindow(owner_->get());
    HDC dc = GetWindowDC(owner_->get());
    DRAWITEMSTRUCT draw = PopupDraw(bar_, 31, ODA_DRAWENTIRE, dc);
    draw.rcItem = own;
    draw.itemState = ODS_NOACCEL;
    MenuSkinWindowProc(owner_->get(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    ReleaseDC(owner_->get(), dc);
    // The first item's place shows the strip (style 1) or is left alone (style 0).
    EXPECT_EQ(WindowPicture(owner_->get()).at(probe_x, probe_y), style == 0 ? kSentinel : Px(225, 225, 225))
        << "style " << style;
    EXPECT_EQ(draw.rcItem.left, own.left + 6);
  }
  MenuSkinEnable(bar_, 0, MENU_MODE_BAR);
}

}  // namespace
