// Owner-drawn menu items painted into a memory device context, as the system asks for them:
// a real menu registered with the engine, the draw message with a DRAWITEMSTRUCT like the
// system's, a DIB section pre-filled with a sentinel. Pixels are compared exactly where no
// text is; text is checked by where its ink lies, since fonts differ between systems.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "menu_skin_support.h"
#include "menuskin/gradients.h"
#include "menuskin/item_painting_win.h"
#include "menuskin/menu_registration_win.h"
#include "menuskin/registered_menus.h"
#include "menuskin/skin_style.h"

using namespace ekranix::menuskin;
using namespace ekranix::testing;

namespace {

// A pixel that still holds this value after a paint counts as not painted. TextInk leaves it out
// as well, so the checks work only while no painted colour equals it.
constexpr std::uint32_t kSentinel = 0x5A3C1E;
constexpr int kWidth = 160;
constexpr int kTop = 4;      // the item lies at rows 4 to 25 of a 30-row canvas
constexpr int kHeight = 22;  // text height 14 + padding 8 with the usual menu font
constexpr int kBottom = kTop + kHeight;

const std::wstring kFolder = L"\x041F\x0430\x043F\x043A\x0430 \x0441\x043D\x0438\x043C\x043A\x043E\x0432";  // Папка снимков
const std::wstring kExit = L"\x0412\x044B\x0445\x043E\x0434\tAlt+X";                                         // Выход<tab>Alt+X
const std::wstring kIcons = L"\x0417\x043D\x0430\x0447\x043A\x0438";                                         // Значки

// Four of these ids belong to items appended in SetUp. kUnknownId is never appended, so looking it
// up in the menu fails, which the failed-lookup test depends on.
enum : UINT { kFolderId = 1, kExitId = 4, kCheckedId = 6, kIconsId = 18, kUnknownId = 4242 };

class MenuPainting : public ::testing::Test {
 protected:
  // The order matters: the engine is started first, and the menu holds all five items before it is
  // enabled and before WM_INITMENU is sent for it. Items appended after that would not have been
  // there for either step. The style is not set here, so a test that paints has to choose its own.
  void SetUp() override {
    StartMenuSkinEngine();
    menu_ = CreatePopupMenu();
    AppendMenuW(menu_, MF_STRING, kFolderId, kFolder.c_str());
    // The separator's id is all ones, and the tests pass static_cast<UINT>(-1) to Paint to address
    // it.
    AppendMenuW(menu_, MF_SEPARATOR, static_cast<UINT_PTR>(-1), nullptr);
    AppendMenuW(menu_, MF_STRING | MF_CHECKED, kCheckedId, L"\x041E\x0444\x0438\x0441 XP");
    AppendMenuW(menu_, MF_STRING | MF_GRAYED, kIconsId, kIcons.c_str());
    AppendMenuW(menu_, MF_STRING, kExitId, kExit.c_str());
    MenuSkinEnable(menu_, 1, MENU_MODE_POPUP);
    MenuSkinWindowProc(window_.get(), WM_INITMENU, reinterpret_cast<WPARAM>(menu_), 0);
  }
  // MenuSkinSetDpi takes no menu or window, so a DPI set by one test would carry over into the
  // next and shift its 96-DPI pixel positions; it is put back first. The menu is then disabled
  // while its handle is still valid, and destroyed last.
  void TearDown() override {
    MenuSkinSetDpi(96);
    MenuSkinEnable(menu_, 0, MENU_MODE_POPUP);
    DestroyMenu(menu_);
  }

  // The draw message for an item as the system sends it for a popup menu.
  DRAWITEMSTRUCT Paint(Canvas& canvas, UINT id, UINT state, RECT rect = RECT{0, kTop, kWidth, kBottom},
                       HMENU menu = nullptr, UINT action = ODA_DRAWENTIRE) {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = id;
    draw.itemAction = action;
    draw.itemState = state;
    // For a control of type ODT_MENU the system passes the menu handle in hwndItem, hence the
    // cast. Without a menu argument the fixture's own popup is used; the bar tests pass theirs.
    draw.hwndItem = reinterpret_cast<HWND>(menu ? menu : menu_);
    draw.hDC = canvas.dc();
    draw.rcItem = rect;
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    // The system hands an item's own data over with the draw message, so it is read back from the
    // menu here. When the lookup fails, as for kUnknownId, itemData stays 0 from the
    // initialisation above and the message is sent all the same.
    if (GetMenuItemInfoW(menu ? menu : menu_, id, FALSE, &info)) draw.itemData = info.dwItemData;
    MenuSkinWindowProc(window_.get(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    // The handler works on this structure through the pointer in LPARAM, so the copy returned
    // carries its changes. Tests read rcItem.left from it: 26 after a text item in a popup at 96
    // DPI, 0 after a separator.
    return draw;
  }

  EngineWindow window_;
  HMENU menu_ = nullptr;
};

const RECT kItem{0, kTop, kWidth, kBottom};
const RECT kCanvasRect{0, 0, kWidth, 30};

// The right and bottom of a RECT are exclusive, so the last column is right - 1 and the last row
// bottom - 1. For kItem the outline is x 0 and 159, y 4 and 25.
bool OnOutline(const RECT& r, int x, int y) {
  return Inside(r, x, y) && (x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1);
}

// Nothing outside the item's rows is touched.
void ExpectOnlyTheItemPainted(const Canvas& canvas, const RECT& item = kItem) {
  // The rectangle passed after the expected colour is left out of the comparison. With the item
  // left out, rows 0 to 3 and 26 to 29 of the canvas must still hold the sentinel; a shorter item,
  // such as a separator, widens the checked part.
  std::string where;
  EXPECT_EQ(CountWrongPixels(canvas, kCanvasRect, [](int, int) { return kSentinel; }, item, &where), 0) << where;
}

// The bounding box of the text ink in the text area (from x 22 on), pixels that are neither
// the given background nor the sentinel.
RECT TextInk(const Canvas& canvas, std::uint32_t background, RECT area = RECT{22, kTop, kWidth, kBottom}) {
  // Smoothed glyph edges are blends of text and background colour, so everything that differs from
  // the background counts as ink, not just the pure text colour. The background must therefore be
  // one flat colour over the whole area.
  return InkBox(canvas, area, [background](std::uint32_t p) { return p != background && p != kSentinel; });
}

// Dark is measured by the sum of the three channels, starting from white at 765. Only a smaller
// sum replaces the result, so the first of equal pixels wins, and an empty or all-white box gives
// white.
std::uint32_t Darkest(const Canvas& canvas, const RECT& box) {
  std::uint32_t darkest = 0xFFFFFF;
  int least = 3 * 255;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) {
      const std::uint32_t p = canvas.at(x, y);
      const int sum = (p >> 16) + ((p >> 8) & 0xFF) + (p & 0xFF);
      if (sum < least) least = sum, darkest = p;
    }
  return darkest;
}

TEST_F(MenuPainting, StyleOneUnselectedItem_ColumnBackgroundAndBlackTextFrom26) {
  MenuSkinSetStyle(1);
  Canvas canvas(kWidth, 30, kSentinel);
  const DRAWITEMSTRUCT draw = Paint(canvas, kFolderId, 0);
  ExpectOnlyTheItemPainted(canvas);
  const RECT ink = TextInk(canvas, Px(243, 243, 243));
  ASSERT_LT(ink.left, ink.right) << "no text painted";
  // The text starts at x 26, the 22-pixel column plus a gap of 4. The first glyph may leave a
  // pixel or two blank at its left, and how many depends on the font, so ink is accepted from 26
  // to 28.
  EXPECT_GE(ink.left, 26);
  EXPECT_LE(ink.left, 28);
  EXPECT_GT(ink.top, kTop);
  EXPECT_LT(ink.bottom, kBottom);
  EXPECT_EQ(Darkest(canvas, ink), 0u);
  std::string where;
  EXPECT_EQ(CountWrongPixels(canvas, kItem,
                             [](int x, int) { return x < 22 ? Px(230, 225, 209) : Px(243, 243, 243); }, ink, &where),
            0)
      << where;
  // The text start is left in the system's structure.
  EXPECT_EQ(draw.rcItem.left, 26);
  EXPECT_EQ(draw.rcItem.right, kWidth);
}

TEST_F(MenuPainting, StyleOneSelectedItem_FilledOverItsWholeWidthAndFramed) {
  MenuSkinSetStyle(1);
  Canvas canvas(kWidth, 30, kSentinel);
  Paint(canvas, kFolderId, ODS_SELECTED);
  ExpectOnlyTheItemPainted(canvas);
  // The area is one pixel smaller than the item on each side, because the frame colour differs
  // from the fill and would count as ink. It starts at x 1 and not at 22, so any column pixel left
  // visible under the selection would pull ink.left below 26 and fail the test.
  const RECT ink = TextInk(canvas, Px(193, 210, 238), RECT{1, kTop + 1, kWidth - 1, kBottom - 1});
  ASSERT_LT(ink.left, ink.right);
  EXPECT_GE(ink.left, 26);
  std::string where;
  EXPECT_EQ(CountWrongPixels(canvas, kItem,
                             [](int x, int y) {
                               return OnOutline(kItem, x, y) ? Px(49, 106, 197) : Px(193, 210, 238);
                             },
                             ink, &where),
            0)
      << where;
}

// The values are sums of the system's ODS flags. 0x140 is hot (0x040) with no-accelerator (0x100),
// 0x1C0 adds inactive (0x080), and 0x109 is selected, checked and no-accelerator. In the second
// list hot alone, no-accelerator alone, no-accelerator with inactive, and checked alone must all
// leave the item unselected.
TEST_F(MenuPainting, SelectedStatesOfTheSystemCountAsSelected) {
  MenuSkinSetStyle(1);
  for (UINT state : {0x001u, 0x140u, 0x1C0u, 0x109u}) {
    Canvas canvas(kWidth, 30, kSentinel);
    Paint(canvas, kFolderId, state);
    // Two pixels decide the case: x 21 is the last column pixel and x 0 lies on the frame. Both
    // are outside the check box at x 1 to 19, so the checked state 0x109 can be tested in the same
    // way as the others.
    EXPECT_EQ(canvas.at(21, kTop + 5), Px(193, 210, 238)) << std::hex << state;
    EXPECT_EQ(canvas.at(0, kTop + 5), Px(49, 106, 197)) << std::hex << state;
  }
  for (UINT state : {0x040u, 0x100u, 0x180u, 0x008u}) {
    Canvas canvas(kWidth, 30, kSentinel);
    Paint(canvas, kFolderId, state);
    EXPECT_EQ(canvas.at(21, kTop + 5), Px(230, 225, 209)) << std::hex << state;
  }
}

TEST_F(MenuPainting, StyleThreeSelection_VerticalGradientInsideItsFrame) {
  MenuSkinSetStyle(3);
  Canvas canvas(kWidth, 30, kSentinel);
  Paint(canvas, kFolderId, ODS_SELECTED);
  ExpectOnlyTheItemPainted(canvas);
  // The reds fall by 1.75 a row, which is 240 to 205 in 20 steps, and exact halves go to the even
  // number. Row 2 is 236.5 and becomes 236, row 6 is 229.5 and becomes 230. The last row is
  // 206.75, so 207: the end colour itself is never reached.
  const int reds[20] = {240, 238, 236, 235, 233, 231, 230, 228, 226, 224,
                        222, 221, 219, 217, 216, 214, 212, 210, 208, 207};
  for (int row = 0; row < 20; ++row) {
    const int y = kTop + 1 + row;
    EXPECT_EQ(static_cast<int>(canvas.at(1, y) >> 16), reds[row]) << "row " << row;
    // Every row is one colour across the item, text aside.
    for (int x = 1; x < 24; ++x) EXPECT_EQ(canvas.at(x, y), canvas.at(1, y)) << x << "," << y;
    // Text starts at x 26 and this short label ends well before the right edge, so the pixels left
    // of x 24 and the last eleven inside the frame show the bare gradient.
    for (int x = kWidth - 12; x < kWidth - 1; ++x) EXPECT_EQ(canvas.at(x, y), canvas.at(1, y)) << x << "," << y;
  }
  EXPECT_EQ(canvas.at(1, kTop + 1), Px(240, 244, 253));
  std::string where;
  // Only the outline is compared here. The inner rectangle is left out, so the 0u returned for
  // inner pixels is never used.
  EXPECT_EQ(CountWrongPixels(canvas, kItem, [](int x, int y) { return OnOutline(kItem, x, y) ? Px(0, 0, 137) : 0u; },
                             RECT{1, kTop + 1, kWidth - 1, kBottom - 1}, &where),
            0)
      << where;
}

TEST_F(MenuPainting, GradientImagesFollowTheRowsOfTheirArithmetic) {
  // Built in single precision on this machine's floating-point unit as well.
  const HBITMAP gradient = BuildGradientImage(Rgb(0, 10, 0), Rgb(255, 0, 57), 3, 14);
  ASSERT_NE(gradient, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, gradient);
  // The first row has exactly the start colour. Each later row adds a fourteenth of the
  // difference, so row 13 has 13/14 of it: red 255 * 13 / 14 = 236.8, which gives 237.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 10, 0));
  // Exact arithmetic would give 127.5 and 28.5 here, and rounding halves to even would turn them
  // into 128 and 28. The single-precision errors push the values just off the halves, to 127 and
  // 29, so a switch to double precision or to integers shows up in this pixel.
  EXPECT_EQ(GetPixel(dc, 2, 7), RGB(127, 5, 29));   // 127.49999 and 28.500002 in single precision
  EXPECT_EQ(GetPixel(dc, 1, 13), RGB(237, 1, 53));  // the last row: one step short
  // GDI does not delete a bitmap that is still selected into a device context. The next build
  // deletes this one, so it must be deselected first or the check for the dead handle below would
  // fail.
  SelectObject(dc, previous);
  DeleteDC(dc);
  // The next build frees the image before, bitmap and all, and makes its own.
  EXPECT_EQ(GetObjectType(gradient), static_cast<DWORD>(OBJ_BITMAP));
  const HBITMAP next = BuildGradientImage(Rgb(200, 100, 50), Rgb(0, 0, 0), 2, 2);
  // GetObjectType returns 0 for a handle that is no longer a GDI object. A caller may therefore
  // use a gradient bitmap only until the next build and must not keep it beyond that.
  EXPECT_EQ(GetObjectType(gradient), 0u);
  ASSERT_NE(next, nullptr);
  dc = CreateCompatibleDC(nullptr);
  previous = SelectObject(dc, next);
  for (int x = 0; x < 2; ++x) {
    EXPECT_EQ(GetPixel(dc, x, 0), RGB(200, 100, 50)) << x;
    // With two rows the second lies halfway to the end colour, so 200, 100, 50 is halved to 100,
    // 50, 25.
    EXPECT_EQ(GetPixel(dc, x, 1), RGB(100, 50, 25)) << x;
  }
  SelectObject(dc, previous);
  DeleteDC(dc);
}

// The column is as wide as the style's column and as high as the item: the background
// starts at x 22, and nothing beyond the item's rows is painted.
TEST_F(MenuPainting, ColumnImageRunsFromColumnLeftToColumnRight) {
  MenuSkinSetStyle(2);
  Canvas canvas(kWidth, 30, kSentinel);
  Paint(canvas, kFolderId, 0);
  ExpectOnlyTheItemPainted(canvas);
  EXPECT_EQ(canvas.at(0, kTop), Px(240, 244, 253));
  for (int x = 0; x < 22; ++x) {
    const Colour expected = GradientColour(Rgb(240, 244, 253), Rgb(153, 182, 244), 22, x);
    for (int y = kTop; y < kBottom; ++y) EXPECT_EQ(canvas.at(x, y), Px(expected)) << x << "," << y;
  }
  EXPECT_EQ(static_cast<int>(canvas.at(21, kTop) >> 16), 157);  // 240 - 21 * 87 / 22
  for (int y = kTop; y < kBottom; ++y) EXPECT_EQ(canvas.at(22, y), Px(243, 243, 243)) << y;
}

// Pixels that are exactly the colour, in the area.
RECT ExactInk(const Canvas& canvas, const RECT& area, std::uint32_t colour) {
  // When no pixel matches, the box comes back with right equal to 0. Several tests use that as the
  // sign that a colour does not occur at all.
  return InkBox(canvas, area, [colour](std::uint32_t p) { return p == colour; });
}

// A grayed text: the system's gray text with a white copy one pixel right of and below it.
// Its ink therefore covers the plain text's ink plus one column and one row, and that
// column and row hold only the white copy.
void ExpectGrayTextWithWhiteCopy(const Canvas& canvas, const RECT& plain, std::uint32_t background, const RECT& area) {
  // The box of a plain painting of the same label is the reference, so the comparison holds with
  // any font. The background must be the one flat colour that lies under the text: the style's
  // fill, or the sentinel where nothing is filled.
  const RECT ink = InkBox(canvas, area, [background](std::uint32_t p) { return p != background; });
  EXPECT_EQ(ink.left, plain.left);
  EXPECT_EQ(ink.top, plain.top);
  EXPECT_EQ(ink.right, plain.right + 1);
  EXPECT_EQ(ink.bottom, plain.bottom + 1);
  const std::uint32_t gray = Px(GetSysColor(COLOR_GRAYTEXT));
  const RECT exact_gray = ExactInk(canvas, ink, gray);
  EXPECT_LT(exact_gray.left, exact_gray.right) << "no pixel in the gray text colour";
  // White text blended into the background raises each channel or leaves it alone, so a smoothed
  // edge of the white copy passes. A channel below the background's means that something darker
  // than the copy was drawn there.
  const auto lighter = [background](std::uint32_t p) {
    for (int shift : {0, 8, 16})
      if (((p >> shift) & 0xFF) < ((background >> shift) & 0xFF)) return false;
    return true;
  };
  int whites = 0;
  for (int y = ink.top; y < ink.bottom; ++y) {
    const std::uint32_t p = canvas.at(ink.right - 1, y);
    if (p != background) {
      EXPECT_TRUE(lighter(p)) << "column " << ink.right - 1 << " row " << y << ": " << std::hex << p;
    }
    whites += p == 0xFFFFFF;
  }
  for (int x = ink.left; x < ink.right; ++x) {
    const std::uint32_t p = canvas.at(x, ink.bottom - 1);
    if (p != background) {
      EXPECT_TRUE(lighter(p)) << "row " << ink.bottom - 1 << " column " << x << ": " << std::hex << p;
    }
  }
  // With smoothed text the last column may hold blends only. A single pure white pixel anywhere in
  // the ink is therefore enough.
  EXPECT_GT(whites + (ExactInk(canvas, ink, 0xFFFFFF).right > 0 ? 1 : 0), 0) << "no white pixel";
}

TEST_F(MenuPainting, GrayedSelectedItem_GrayTextWithItsWhiteCopyNoTwoColourFillColumnKept) {
  MenuSkinSetStyle(3);
  // The reference is painted with state 0 although the menu item itself is MF_GRAYED, so the test
  // relies on the state in the draw message deciding how the text looks. It supplies the plain
  // text's position for the comparison below.
  Canvas plain(kWidth, 30, kSentinel);
  Paint(plain, kIconsId, 0);
  const RECT plain_ink = TextInk(plain, Px(243, 243, 243));
  ASSERT_LT(plain_ink.left, plain_ink.right);

  Canvas canvas(kWidth, 30, kSentinel);
  Paint(canvas, kIconsId, ODS_SELECTED | ODS_GRAYED);
  ExpectOnlyTheItemPainted(canvas);
  // The sentinel is passed as the background because a grayed selected item gets no fill: its text
  // stands directly on what was there before. The area stays one pixel inside the item so that the
  // frame is not taken for ink.
  ExpectGrayTextWithWhiteCopy(canvas, plain_ink, kSentinel, RECT{22, kTop + 1, kWidth - 1, kBottom - 1});
  // Inside the frame: no fill where neither text nor column is.
  const RECT ink{plain_ink.left, plain_ink.top, plain_ink.right + 1, plain_ink.bottom + 1};
  std::string where;
  EXPECT_EQ(CountWrongPixels(canvas, RECT{22, kTop + 1, kWidth - 1, kBottom - 1}, [](int, int) { return kSentinel; },
                             ink, &where),
            0)
      << where;
  // The column is kept, inside the selection frame.
  for (int x = 1; x < 22; ++x)
    EXPECT_EQ(canvas.at(x, kTop + 5), Px(GradientColour(Rgb(240, 244, 253), Rgb(205, 153, 202), 22, x))) << x;
  EXPECT_EQ(CountWrongPixels(canvas, kItem, [](int x, int y) { return OnOutline(kItem, x, y) ? Px(0, 0, 137) : 0u; },
                             RECT{1, kTop + 1, kWidth - 1, kBottom - 1}),
            0);
}

TEST_F(MenuPainting, GrayedUnselectedItem_BackgroundFillAndGrayText) {
  MenuSkinSetStyle(1);
  Canvas plain(kWidth, 30, kSentinel);
  Paint(plain, kIconsId, 0);
  const RECT plain_ink = TextInk(plain, Px(243, 243, 243));
  ASSERT_LT(plain_ink.left, plain_ink.right);

  Canvas canvas(kWidth, 30, kSentinel);
  Paint(canvas, kIconsId, ODS_GRAYED);
  ExpectGrayTextWithWhiteCopy(canvas, plain_ink, Px(243, 243, 243), RECT{22, kTop, kWidth, kBottom});
  const RECT ink{plain_ink.left, plain_ink.top, plain_ink.right + 1, plain_ink.bottom + 1};
  std::string where;
  EXPECT_EQ(CountWrongPixels(canvas, kItem, [](int x, int) { return x < 22 ? Px(230, 225, 209) : Px(243, 243, 243); },
                             ink, &where),
            0)
      << where;
}

TEST_F(MenuPainting, GrayedSelectedItemInStyleZeroIsFramedInTheHighlightColour) {
  MenuSkinSetStyle(0);
  Canvas canvas(kWidth, 30, kSentinel);
  Paint(canvas, kIconsId, ODS_SELECTED | ODS_GRAYED);
  const std::uint32_t highlight = Px(GetSysColor(COLOR_HIGHLIGHT));
  // If the system's highlight and menu colours were equal, the test could not tell the grayed
  // frame from the ordinary one, so it stops here.
  ASSERT_NE(highlight, Px(GetSysColor(COLOR_MENU)));
  for (int x = 0; x < kWidth; ++x) {
    EXPECT_EQ(canvas.at(x, kTop), highlight) << x;
    EXPECT_EQ(canvas.at(x, kBottom - 1), highlight) << x;
  }
  // Not grayed, the frame keeps the style's system menu colour.
  Canvas plain(kWidth, 30, kSentinel);
  Paint(plain, kFolderId, ODS_SELECTED);
  EXPECT_EQ(plain.at(0, kTop + 3), Px(GetSysColor(COLOR_MENU)));
}

constexpr int kSeparatorHeight = 5;
const RECT kSeparator{0, kTop, kWidth, kTop + kSeparatorHeight};

TEST_F(MenuPainting, SeparatorsInStylesZeroAndOneAreASunkenBandFromW4) {
  for (int style : {0, 1}) {
    MenuSkinSetStyle(style);
    const MenuSkinStyle& s = CurrentMenuSkinStyle();
    Canvas canvas(kWidth, 30, kSentinel);
    const DRAWITEMSTRUCT draw = Paint(canvas, static_cast<UINT>(-1), 0, kSeparator);
    ExpectOnlyTheItemPainted(canvas, kSeparator);
    EXPECT_EQ(draw.rcItem.left, 0) << "a separator keeps its left edge";
    const std::uint32_t shadow = Px(GetSysColor(COLOR_BTNSHADOW)), light = Px(GetSysColor(COLOR_BTNHIGHLIGHT));
    const std::uint32_t column = Px(s.columnLeft), back = Px(s.back);
    // The exact colours are checked from x 30 to 157 only, clear of both ends of the band. That it
    // begins at x 26 follows from the two checks further down: everything outside the band must be
    // column or background, and the pixel at 26 must not be background.
    for (int x = 30; x < kWidth - 2; ++x) {
      EXPECT_EQ(canvas.at(x, kTop + 2), shadow) << style << ": " << x;
      EXPECT_EQ(canvas.at(x, kTop + 3), light) << style << ": " << x;
    }
    // The band starts at x 26 and covers rows top + 2 and top + 3 only.
    const RECT band{26, kTop + 2, kWidth, kTop + 4};
    std::string where;
    EXPECT_EQ(CountWrongPixels(canvas, kSeparator, [&](int x, int) { return x < 22 ? column : back; }, band, &where), 0)
        << style << ": " << where;
    EXPECT_NE(canvas.at(26, kTop + 2), back) << style;
  }
}

TEST_F(MenuPainting, SeparatorsInStylesTwoToSixAreOneLineAtTopPlusTwo) {
  for (int style = 2; style <= 6; ++style) {
    MenuSkinSetStyle(style);
    const MenuSkinStyle& s = CurrentMenuSkinStyle();
    Canvas canvas(kWidth, 30, kSentinel);
    Paint(canvas, static_cast<UINT>(-1), 0, kSeparator);
    ExpectOnlyTheItemPainted(canvas, kSeparator);
    std::string where;
    // The empty rectangle leaves nothing out: a separator has no text, so all its pixels can be
    // compared exactly. The order of the conditions gives the column precedence, then the line
    // from x 26 to the right edge, then the background.
    EXPECT_EQ(CountWrongPixels(canvas, kSeparator,
                               [&](int x, int y) {
                                 if (x < 22) return Px(GradientColour(s.columnLeft, s.columnRight, 22, x));
                                 if (y == kTop + 2 && x >= 26) return Px(s.separator);
                                 return Px(s.back);
                               },
                               RECT{0, 0, 0, 0}, &where),
              0)
        << "style " << style << ": " << where;
  }
}

TEST_F(MenuPainting, ItemWhoseTextLookupFailsIsPaintedAsASeparator) {
  MenuSkinSetStyle(2);
  Canvas canvas(kWidth, 30, kSentinel);
  // The rectangle has the height of a text item, 22 rows, yet the line is expected at top + 2, as
  // in a 5-row separator. It is placed from the top and not centred.
  const DRAWITEMSTRUCT draw = Paint(canvas, kUnknownId, 0);
  EXPECT_EQ(draw.rcItem.left, 0);
  const MenuSkinStyle& s = CurrentMenuSkinStyle();
  EXPECT_EQ(CountWrongPixels(canvas, kItem,
                             [&](int x, int y) {
                               if (x < 22) return Px(GradientColour(s.columnLeft, s.columnRight, 22, x));
                               if (y == kTop + 2 && x >= 26) return Px(s.separator);
                               return Px(s.back);
                             }),
            0);
}

TEST_F(MenuPainting, AcceleratorTextIsRightAlignedTenPixelsBeforeTheRightEdge) {
  MenuSkinSetStyle(3);
  const MenuSkinStyle& s = CurrentMenuSkinStyle();
  Canvas canvas(kWidth, 30, kSentinel);
  Paint(canvas, kExitId, 0);
  const RECT ink = TextInk(canvas, Px(s.back));
  ASSERT_LT(ink.left, ink.right);
  // The accelerator ends at x 150 (the right edge 160 minus 10); its last ink pixel sits a
  // glyph bearing before that.
  EXPECT_LE(ink.right, kWidth - 10);
  // Three pixels are allowed for the blank space after the last glyph, which depends on the font.
  EXPECT_GE(ink.right, kWidth - 13);
  EXPECT_GE(ink.left, 26);
  // Between the two texts there is a gap of background, and each text has its own colour.
  int gap_start = -1, gap_length = 0, longest = 0;
  // A pixel column is empty when all rows of the item show the background there. Spaces between
  // letters give short runs of empty columns, so only the longest run matters, and more than 20
  // columns can only be the space between label and accelerator.
  for (int x = ink.left; x < ink.right; ++x) {
    bool empty = true;
    for (int y = kTop; y < kBottom; ++y) empty = empty && canvas.at(x, y) == Px(s.back);
    if (empty) {
      if (gap_length == 0) gap_start = x;
      if (++gap_length > longest) longest = gap_length;
    } else {
      gap_length = 0;
    }
  }
  ASSERT_GT(longest, 20) << "no gap between text and accelerator";
  (void)gap_start;
  // The label is looked for left of x 80 and the accelerator from x 100 on. The last check makes
  // sure that the accelerator's colour does not appear in the label.
  const RECT main = ExactInk(canvas, RECT{26, kTop, 80, kBottom}, Px(s.text));
  EXPECT_LT(main.left, main.right) << "no text ink in black";
  const RECT accel = ExactInk(canvas, RECT{100, kTop, kWidth, kBottom}, Px(s.accelText));
  EXPECT_LT(accel.left, accel.right) << "no accelerator ink in 88,1,101";
  EXPECT_EQ(ExactInk(canvas, RECT{26, kTop, 80, kBottom}, Px(s.accelText)).right, 0);
}

// The six tick lines of an item at x 0, rows 0 to 21 of the item: 45-degree strokes.
std::set<std::pair<int, int>> TickPixels(int top) {
  std::set<std::pair<int, int>> pixels;
  const int mx = 8, my = top + 1 + 10 - 12;
  for (int line = 0; line < 3; ++line)
    for (int i = 0; i < 3; ++i) pixels.insert({mx - 1 + i, my + 11 + line + i});
  for (int line = 0; line < 3; ++line)
    for (int i = 0; i < 4; ++i) pixels.insert({mx + 2 + i, my + 14 - line - i});
  return pixels;
}

TEST_F(MenuPainting, CheckedItemInStyleFiveHasOnlyTheTick) {
  MenuSkinSetStyle(5);
  const std::set<std::pair<int, int>> tick = TickPixels(kTop);
  EXPECT_EQ(tick.begin()->first, 7) << "the short stroke starts at x 7";
  {
    Canvas canvas(kWidth, 30, kSentinel);
    Paint(canvas, kCheckedId, ODS_CHECKED);
    std::string where;
    EXPECT_EQ(CountWrongPixels(canvas, RECT{0, kTop, 26, kBottom},
                               [&](int x, int y) {
                                 if (tick.count({x, y})) return 0u;
                                 return x < 22 ? Px(230, 230, 230) : Px(243, 243, 243);
                               },
                               RECT{0, 0, 0, 0}, &where),
              0)
        << where;
  }
  {
    Canvas canvas(kWidth, 30, kSentinel);
    Paint(canvas, kCheckedId, ODS_CHECKED | ODS_SELECTED);
    std::string where;
    // Selected: the tick is white over the selection gradient, with neither box fill nor frame.
    EXPECT_EQ(CountWrongPixels(canvas, RECT{1, kTop + 1, 26, kBottom - 1},
                               [&](int x, int y) { return tick.count({x, y}) ? 0xFFFFFFu : canvas.at(24, y); },
                               RECT{0, 0, 0, 0}, &where),
              0)
        << where;
    // The comparison above takes its expected colours from the canvas itself, so a missing
    // gradient would pass it. This pixel ties the first row inside the frame to a fixed colour.
    EXPECT_EQ(canvas.at(1, kTop + 1), Px(230, 225, 250));
  }
}

TEST_F(MenuPainting, CheckedItemInStyleOneHasItsBoxFilledAndFramed) {
  MenuSkinSetStyle(1);
  const std::set<std::pair<int, int>> tick = TickPixels(kTop);
  Canvas canvas(kWidth, 30, kSentinel);
  Paint(canvas, kCheckedId, ODS_CHECKED);
  // Box x 1 to 19, rows top + 1 to bottom - 2.
  const RECT box{1, kTop + 1, 20, kBottom - 1};
  std::string where;
  // The conditions go from the topmost layer down: tick, box frame, box fill, then column and
  // background. The area ends at x 26, where the text begins. The box has the same frame and fill
  // colours as a selected item in this style.
  EXPECT_EQ(CountWrongPixels(canvas, RECT{0, kTop, 26, kBottom},
                             [&](int x, int y) {
                               if (tick.count({x, y})) return 0u;
                               if (OnOutline(box, x, y)) return Px(49, 106, 197);
                               if (Inside(box, x, y)) return Px(193, 210, 238);
                               return x < 22 ? Px(230, 225, 209) : Px(243, 243, 243);
                             },
                             RECT{0, 0, 0, 0}, &where),
            0)
      << where;
}

TEST_F(MenuPainting, IconIsDrawn16By16AtX3VerticallyCentred) {
  MenuSkinSetStyle(1);
  const HICON icon = SolidIcon(RGB(220, 20, 30));
  MenuSkinSetItemIcon(menu_, kFolderId, icon);
  for (int height : {22, 40}) {
    Canvas canvas(kWidth, 50, kSentinel);
    Paint(canvas, kFolderId, 0, RECT{0, kTop, kWidth, kTop + height});
    const int top = kTop + height / 2 - 8;
    const RECT square{3, top, 19, top + 16};
    // The square is centred in the 22-pixel column, (22 - 16) / 2 = 3, and on the item: a height
    // of 22 puts its top at 4 + 11 - 8 = 7, a height of 40 at 16. The taller item is why this
    // canvas has 50 rows.
    EXPECT_EQ(CountWrongPixels(canvas, RECT{0, kTop, 26, kTop + height},
                               [&](int x, int y) {
                                 if (Inside(square, x, y)) return Px(220, 20, 30);
                                 return x < 22 ? Px(230, 225, 209) : Px(243, 243, 243);
                               }),
              0)
        << "item height " << height;
  }
  // After enabling again the icon is gone.
  MenuSkinEnable(menu_, 1, MENU_MODE_POPUP);
  Canvas canvas(kWidth, 30, kSentinel);
  Paint(canvas, kFolderId, 0);
  // This pixel lies inside the square where the icon was, x 3 to 18 and y 7 to 22, so the bare
  // column colour shows that enabling the menu again dropped the icon.
  EXPECT_EQ(canvas.at(10, kTop + 10), Px(230, 225, 209));
  DestroyIcon(icon);
}

// At another DPI the column, the text start, the separator line and the check box are the
// 96-DPI sizes scaled (the same arithmetic at 96 DPI gives the pixels of the tests above).
TEST_F(MenuPainting, AtAnotherDpiColumnSeparatorAndCheckBoxAreScaled) {
  for (const int dpi : {120, 144, 192}) {
    SCOPED_TRACE(::testing::Message() << dpi << " DPI");
    MenuSkinSetDpi(dpi);
    // MulDiv rounds to the nearest integer with halves going up. At 120 DPI 22 becomes 27.5 and so
    // 28; at 144 it is 33 and at 192 it is 44. Each length is scaled by itself and then added,
    // since scaling a sum could round differently.
    const int column = MulDiv(22, dpi, 96), height = MulDiv(22, dpi, 96);
    const RECT item{0, kTop, 2 * kWidth, kTop + height};
    {
      MenuSkinSetStyle(1);
      Canvas canvas(2 * kWidth, kTop + height + 4, kSentinel);
      const DRAWITEMSTRUCT draw = Paint(canvas, kFolderId, 0, item);
      EXPECT_EQ(draw.rcItem.left, column + MulDiv(4, dpi, 96)) << "the text starts after the column and its gap";
      std::string where;
      // Only the first two rows are compared, because they lie above the text, whose extent
      // depends on the font.
      EXPECT_EQ(CountWrongPixels(canvas, RECT{0, kTop, 2 * kWidth, kTop + 2},
                                 [&](int x, int) { return x < column ? Px(230, 225, 209) : Px(243, 243, 243); },
                                 RECT{0, 0, 0, 0}, &where),
                0)
          << where;
    }
    {
      MenuSkinSetStyle(2);  // a one-colour separator line
      Canvas canvas(2 * kWidth, kTop + height + 4, kSentinel);
      const RECT separator{0, kTop, 2 * kWidth, kTop + MulDiv(5, dpi, 96)};
      Paint(canvas, 0xFFFF, 0, separator);
      // At 120 DPI the line starts at x 28 + 5 = 33 and y 4 + 3 = 7 and is one row thick. At 144
      // DPI the thickness of 1.5 rounds to two rows.
      const int line_left = column + MulDiv(4, dpi, 96), line_top = kTop + MulDiv(2, dpi, 96);
      const int line_bottom = line_top + MulDiv(1, dpi, 96);
      std::string where;
      EXPECT_EQ(CountWrongPixels(canvas, separator,
                                 [&](int x, int y) {
                                   if (x >= line_left && y >= line_top && y < line_bottom) return Px(81, 124, 198);
                                   if (x < column) return canvas.at(x, y);  // the column's gradient
                                   return Px(243, 243, 243);
                                 },
                                 RECT{0, 0, 0, 0}, &where),
                0)
          << where;
    }
    {
      MenuSkinSetStyle(1);
      Canvas canvas(2 * kWidth, kTop + height + 4, kSentinel);
      Paint(canvas, kCheckedId, ODS_CHECKED, item);
      const int text_left = column + MulDiv(4, dpi, 96);
      // At 120 DPI this gives x 33 - (28 + 4) = 1 up to 28 - 3 = 25 and rows 5 up to 31, ends
      // exclusive. At 96 DPI the same terms give x 1 to 20, the box of the style one test.
      const RECT box{text_left - (column + MulDiv(3, dpi, 96)), kTop + MulDiv(1, dpi, 96),
                     column - MulDiv(2, dpi, 96), kTop + height - MulDiv(1, dpi, 96)};
      for (int x = box.left; x < box.right; ++x) {
        EXPECT_EQ(canvas.at(x, box.top), Px(49, 106, 197)) << "box frame, top, x " << x;
        EXPECT_EQ(canvas.at(x, box.bottom - 1), Px(49, 106, 197)) << "box frame, bottom, x " << x;
      }
      for (int y = box.top; y < box.bottom; ++y) {
        EXPECT_EQ(canvas.at(box.left, y), Px(49, 106, 197)) << "box frame, left, y " << y;
        EXPECT_EQ(canvas.at(box.right - 1, y), Px(49, 106, 197)) << "box frame, right, y " << y;
      }
      // The tick: black ink inside the box, each stroke as many lines thick as 3 pixels scale to.
      const RECT ink = InkBox(canvas, box, [](std::uint32_t p) { return p == 0; });
      // The comparison is strict because the tick at 96 DPI is 7 pixels wide and high, one more
      // than the 6 that is scaled here.
      EXPECT_GT(ink.right - ink.left, MulDiv(6, dpi, 96)) << "the tick is as wide as it scales to";
      EXPECT_GT(ink.bottom - ink.top, MulDiv(6, dpi, 96));
      int thickest = 0;
      // Stroke thickness is measured as the number of black pixels in one pixel column. At 96 DPI
      // that is 3, so at least 4, 5 and 6 are expected at 120, 144 and 192 DPI.
      for (int x = ink.left; x < ink.right; ++x) {
        int run = 0;
        for (int y = ink.top; y < ink.bottom; ++y) run += canvas.at(x, y) == 0;
        thickest = std::max(thickest, run);
      }
      EXPECT_GE(thickest, MulDiv(3, dpi, 96));
    }
  }
}

// At another DPI an icon is drawn at its own size: its drawing of the size the DPI calls for
// when it has one, else itself, centred where that size would go. Never stretched.
TEST_F(MenuPainting, AtAnotherDpiIconsAreDrawnAtTheirOwnSize) {
  MenuSkinSetStyle(1);
  MenuSkinSetDpi(144);
  const HICON icon = SolidIcon(RGB(220, 20, 30));
  MenuSkinSetItemIcon(menu_, kFolderId, icon);
  const int height = 33, column = 33;
  // Each call paints the item on a fresh canvas and returns the box of one exact colour inside the
  // column. The two icons have different colours, so the box tells which of them was drawn, and a
  // right edge of 0 means that it was not.
  const auto painted = [&](COLORREF colour) {
    Canvas canvas(kWidth, 50, kSentinel);
    Paint(canvas, kFolderId, 0, RECT{0, kTop, kWidth, kTop + height});
    return InkBox(canvas, RECT{0, kTop, column, kTop + height}, [colour](std::uint32_t p) { return p == Px(colour); });
  };
  // 24 pixels at 144 DPI, centred in the 33-pixel column and on the item.
  const int left = (column - 24) / 2, top = kTop + (height - 24) / 2;
  const RECT own = painted(RGB(220, 20, 30));
  EXPECT_EQ(own.right - own.left, 16);
  EXPECT_EQ(own.bottom - own.top, 16);
  // The place for a 24-pixel icon begins at x (33 - 24) / 2 = 4 and y 4 + 4 = 8. A 16-pixel icon
  // inside it is moved by another (24 - 16) / 2 = 4, to x 8 and y 12.
  EXPECT_EQ(own.left, left + 4);
  EXPECT_EQ(own.top, top + 4);

  const HICON drawing = SolidIcon(RGB(20, 40, 200), 24);
  // The drawing is attached to the icon handle and not to the menu item, so the item is not given
  // an icon again: the next paint finds the 24-pixel drawing through the icon it already has.
  MenuSkinAddIconDrawing(icon, 24, drawing);
  const RECT larger = painted(RGB(20, 40, 200));
  EXPECT_EQ(larger.left, left);
  EXPECT_EQ(larger.top, top);
  EXPECT_EQ(larger.right - larger.left, 24);
  EXPECT_EQ(larger.bottom - larger.top, 24);
  EXPECT_EQ(painted(RGB(220, 20, 30)).right, 0) << "the 16-pixel icon is not drawn as well";
  // At 96 DPI the 16-pixel icon, as ever.
  MenuSkinSetDpi(96);
  const RECT at_96 = painted(RGB(220, 20, 30));
  EXPECT_EQ(at_96.right - at_96.left, 16);
  EXPECT_EQ(at_96.left, 3);
  DestroyIcon(drawing);
  DestroyIcon(icon);
}

// Bar items: a menu served as a menu bar, painted for a window without a menu bar (so that
// no strip is painted here; the strip has its own tests).
class BarItemPainting : public MenuPainting {
 protected:
  // The base fixture goes first because it starts the engine. Both menus are filled before the bar
  // is enabled.
  void SetUp() override {
    MenuPainting::SetUp();
    bar_ = CreateMenu();
    file_ = CreatePopupMenu();
    AppendMenuW(file_, MF_STRING, 31, L"x");
    AppendMenuW(bar_, MF_POPUP, reinterpret_cast<UINT_PTR>(file_), L"\x0424\x0430\x0439\x043B");
    AppendMenuW(bar_, MF_STRING, 32, L"\x0421\x043F\x0440\x0430\x0432\x043A\x0430");
    MenuSkinEnable(bar_, 1, MENU_MODE_BAR);
    MenuSkinEnable(bar_, 1, MENU_MODE_POPUP);  // the bar's own items owner-drawn, the entry stays a bar
  }
  void TearDown() override {
    MenuSkinEnable(bar_, 0, MENU_MODE_BAR);
    // DestroyMenu also destroys the submenus attached to a menu, so file_ goes with the bar and
    // must not be destroyed separately. The base fixture's teardown follows.
    DestroyMenu(bar_);
    MenuPainting::TearDown();
  }
  HMENU bar_ = nullptr, file_ = nullptr;
};

constexpr int kBarWidth = 60;
const RECT kBarItem{0, kTop, kBarWidth, kBottom};

TEST_F(BarItemPainting, HotBarItemIsAFramedFillBetweenItsFirstAndLastRow) {
  MenuSkinSetStyle(1);
  Canvas canvas(kWidth, 30, kSentinel);
  const DRAWITEMSTRUCT draw = Paint(canvas, 32, 0x140, kBarItem, bar_);
  // A bar item has no icon column, so its text starts 6 pixels from the left edge instead of 26.
  EXPECT_EQ(draw.rcItem.left, 6);
  // The frame leaves out the item's first and last rows: it covers y 5 to 24, and rows 4 and 25
  // must keep the sentinel. The ink is then looked for one pixel further in, so that the frame is
  // not counted as text.
  const RECT framed{0, kTop + 1, kBarWidth, kBottom - 1};
  const RECT ink = InkBox(canvas, RECT{1, kTop + 2, kBarWidth - 1, kBottom - 2},
                          [](std::uint32_t p) { return p != Px(193, 210, 238); });
  ASSERT_LT(ink.left, ink.right);
  EXPECT_GE(ink.left, 6);
  std::string where;
  EXPECT_EQ(CountWrongPixels(canvas, kCanvasRect,
                             [&](int x, int y) {
                               if (!Inside(framed, x, y)) return kSentinel;
                               return OnOutline(framed, x, y) ? Px(25, 74, 149) : Px(193, 210, 238);
                             },
                             ink, &where),
            0)
      << where;
}

TEST_F(BarItemPainting, OpenBarItemHasThreeOutlineLinesShadowsAndANarrowerFill) {
  MenuSkinSetStyle(1);
  Canvas canvas(kWidth, 30, kSentinel);
  Paint(canvas, 32, ODS_SELECTED, kBarItem, bar_);
  const std::uint32_t frame = Px(120, 116, 86), fill = Px(230, 225, 209);
  const int right = kBarWidth;
  const RECT fill_rect{1, kTop + 2, right - 3, kBottom};
  const RECT ink = InkBox(canvas, fill_rect, [fill](std::uint32_t p) { return p != fill; });
  ASSERT_LT(ink.left, ink.right);
  EXPECT_GE(ink.left, 6);
  std::string where;
  // The area is one pixel wider than the item because the outermost shadow line lies at x 60, just
  // past its right edge. The frame's right line is at x 57 and the fill ends at 56. There is no
  // bottom line, so the fill reaches the last row, and the three shadow lines start lower the
  // further right they are, at rows 8, 9 and 11.
  EXPECT_EQ(CountWrongPixels(canvas, RECT{0, kTop, right + 1, kBottom},
                             [&](int x, int y) {
                               if (x == 0 && y >= kTop + 1) return frame;
                               if (y == kTop + 1 && x < right - 3) return frame;
                               if (x == right - 3 && y >= kTop + 1) return frame;
                               if (x == right - 2 && y >= kTop + 4) return Px(100, 100, 100);
                               if (x == right - 1 && y >= kTop + 5) return Px(150, 150, 150);
                               if (x == right && y >= kTop + 7) return Px(150, 150, 150);
                               if (Inside(fill_rect, x, y)) return fill;
                               return kSentinel;
                             },
                             ink, &where),
            0)
      << where;
}

TEST_F(BarItemPainting, PlainBarItemsUseTheBarBackgroundOrTheButtonFace) {
  struct Case {
    int style;
    std::uint32_t fill;
  };
  // The no-accelerator flag alone does not make a bar item hot, so it is filled without a frame.
  // As with a hot item, the first and last rows stay untouched.
  for (const Case& c : {Case{1, Px(225, 225, 225)}, Case{0, Px(GetSysColor(COLOR_BTNFACE))}}) {
    MenuSkinSetStyle(c.style);
    Canvas canvas(kWidth, 30, kSentinel);
    Paint(canvas, 32, ODS_NOACCEL, kBarItem, bar_);
    const RECT framed{0, kTop + 1, kBarWidth, kBottom - 1};
    const RECT ink = InkBox(canvas, framed, [&](std::uint32_t p) { return p != c.fill; });
    EXPECT_GE(ink.left, 6);
    std::string where;
    EXPECT_EQ(CountWrongPixels(canvas, kCanvasRect, [&](int x, int y) { return Inside(framed, x, y) ? c.fill : kSentinel; },
                               ink, &where),
              0)
        << "style " << c.style << ": " << where;
  }
}

}  // namespace
