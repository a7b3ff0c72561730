// The skin engine's drawing primitives leave the device context as they found it and
// release what they made.
#include <gtest/gtest.h>
#include <windows.h>

#include "menu_skin_support.h"
#include "menuskin/gdi_drawing_win.h"
#include "menuskin/skin_style.h"

using namespace ekranix::menuskin;
using namespace ekranix::testing;

namespace {

// Two fonts are selected in a row within one scope, so undoing just the last selection would leave
// `first` in the context and fail the comparison with `original`.
TEST(MenuGdi, SelectFontSelectsOnlyAFontAndTheFirstFontComesBack) {
  Canvas canvas(4, 4);
  const HGDIOBJ original = GetCurrentObject(canvas.dc(), OBJ_FONT);
  HFONT first = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
  HFONT second = CreateFontW(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
  {
    // Has to be declared before the first SelectFont: the font current at this point is the one
    // that returns when the block closes.
    const ekranix::runtime::ScopedCurrentObject first_font(canvas.dc(), OBJ_FONT);
    SelectFont(canvas.dc(), first);
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), first);
    SelectFont(canvas.dc(), second);
    SelectFont(canvas.dc(), nullptr);  // no font: the selection stays
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), second);
  }
  EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), original);
  // The fonts were not deleted with the scope.
  EXPECT_EQ(GetObjectType(first), static_cast<DWORD>(OBJ_FONT));
  // Deleted only now that neither font is selected; GDI objects must not be deleted while a device
  // context holds them.
  DeleteObject(first);
  DeleteObject(second);
}

TEST(MenuGdi, PenLineKeepsPenRasterOperationAndPosition) {
  Canvas canvas(10, 10, 0xFFFFFF);
  const HGDIOBJ pen = GetCurrentObject(canvas.dc(), OBJ_PEN);
  // On the white canvas an XOR pen would turn (10, 20, 30) into (245, 235, 225), so the pixel
  // checks below also tell which raster operation drew the line.
  SetROP2(canvas.dc(), R2_XORPEN);
  // Lies off the line, whose drawing alone would leave the position at (6, 2).
  MoveToEx(canvas.dc(), 7, 8, nullptr);
  PenLine(canvas.dc(), 1, 2, 6, 2, Rgb(10, 20, 30));
  EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), pen);
  EXPECT_EQ(GetROP2(canvas.dc()), R2_XORPEN);
  POINT position{};
  GetCurrentPositionEx(canvas.dc(), &position);
  EXPECT_EQ(position.x, 7);
  EXPECT_EQ(position.y, 8);
  // Drawn with R2_COPYPEN, the end point not painted.
  for (int x = 1; x < 6; ++x) EXPECT_EQ(canvas.at(x, 2), Px(10, 20, 30)) << x;
  EXPECT_EQ(canvas.at(6, 2), 0xFFFFFFu);
  EXPECT_EQ(canvas.at(0, 2), 0xFFFFFFu);
}

TEST(MenuGdi, FillAndFrameDrawNothingForNoColour) {
  Canvas canvas(8, 8, 0x123456);
  FillSolid(canvas.dc(), RECT{0, 0, 8, 8}, NO_COLOUR);
  FrameSolid(canvas.dc(), RECT{0, 0, 8, 8}, NO_COLOUR);
  PenLine(canvas.dc(), 0, 0, 8, 8, NO_COLOUR);
  EXPECT_EQ(CountWrongPixels(canvas, RECT{0, 0, 8, 8}, [](int, int) { return 0x123456u; }), 0);
  // Right and bottom edges are exclusive: the fill covers 1 and 2 on both axes, making (2, 2) its
  // last pixel and (3, 3) the first one outside.
  FillSolid(canvas.dc(), RECT{1, 1, 3, 3}, Rgb(1, 2, 3));
  // Spans pixels 4 to 7, clear of the fill: (4, 7) is its bottom-left corner, while (5, 5), one
  // pixel in, must keep the background.
  FrameSolid(canvas.dc(), RECT{4, 4, 8, 8}, Rgb(4, 5, 6));
  EXPECT_EQ(canvas.at(2, 2), Px(1, 2, 3));
  EXPECT_EQ(canvas.at(3, 3), 0x123456u);
  EXPECT_EQ(canvas.at(4, 7), Px(4, 5, 6));
  EXPECT_EQ(canvas.at(5, 5), 0x123456u);
}

}  // namespace
