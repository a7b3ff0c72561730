// The painting decisions: selected states, item colours, check mark and icon places, text
// parts.
#include <gtest/gtest.h>

#include "menuskin/item_rules.h"
#include "menuskin/skin_style.h"

namespace {

using namespace ekranix::menuskin;

// The two sets must agree on the menu colour. A style 0 record takes its selection frame from
// kSystemMenu, and the tests below compare that frame with kSystemItem.menu, so changing the
// shared value in one set only would break the style 0 checks.
const SystemMenuColours kSystemMenu{Rgb(1, 1, 1), Rgb(2, 2, 2), Rgb(3, 3, 3), Rgb(4, 4, 4), Rgb(5, 5, 5)};
const SystemItemColours kSystemItem{Rgb(6, 6, 6), Rgb(7, 7, 7), Rgb(1, 1, 1), Rgb(3, 3, 3)};

// Starts from a zeroed record and ignores the result of FillMenuSkinStyle, so a number outside 0
// to 6 would give an all-zero style rather than a failure. No menu font is passed, so font fields
// mean nothing in these tests.
MenuSkinStyle Style(int number) {
  MenuSkinStyle style{};
  FillMenuSkinStyle(number, kSystemMenu, nullptr, &style);
  return style;
}

TEST(MenuItemRules, SelectedIsTheSelectedBitOrExactlyTwoHotStates) {
  struct Case {
    std::uint32_t state;
    bool selected;
  };
  // Bit 0x1 selects whatever else is set, as in 0x109. The values 0x140 and 0x1C0 count only as a
  // whole: 0x142 is 0x140 with 0x2 added and is not selected, so a mask test in place of the
  // comparison would fail here.
  for (const Case& c : {Case{0x000, false}, Case{0x001, true}, Case{0x003, true}, Case{0x109, true},
                        Case{0x140, true}, Case{0x1C0, true}, Case{0x040, false}, Case{0x142, false},
                        Case{0x148, false}, Case{0x100, false}, Case{0x180, false}, Case{0x0C0, false}})
    EXPECT_EQ(IsSelectedItemState(c.state), c.selected) << std::hex << c.state;
}

TEST(MenuItemRules, BarItemIsOpenUnlessItsStateIsOneOfFour) {
  struct Case {
    std::uint32_t state;
    bool open;
  };
  // Open is the default, and only the four whole values close the item. 0x141 differs from 0x140
  // by bit 0x1 alone and is open again, and so is a state of 0.
  for (const Case& c : {Case{0x140, false}, Case{0x1C0, false}, Case{0x100, false}, Case{0x180, false},
                        Case{0x000, true}, Case{0x001, true}, Case{0x101, true}, Case{0x040, true},
                        Case{0x141, true}})
    EXPECT_EQ(IsOpenBarItemState(c.state), c.open) << std::hex << c.state;
}

TEST(MenuItemRules, PopupItemColours) {
  const MenuSkinStyle s = Style(1);
  // A plain item uses the style's back colour, 243,243,243 in style 1, for both fills and the
  // frame, so the frame does not stand out from the fill.
  const ItemLook plain = ChooseItemLook(s, false, false, 0, kSystemItem);
  EXPECT_EQ(plain.fillTop, Rgb(243, 243, 243));
  EXPECT_EQ(plain.fillBottom, Rgb(243, 243, 243));
  EXPECT_EQ(plain.frame, Rgb(243, 243, 243));
  EXPECT_EQ(plain.text, s.text);
  EXPECT_EQ(plain.accelText, s.accelText);
  EXPECT_FALSE(plain.barOpen);
  EXPECT_FALSE(plain.grayed);

  const ItemLook selected = ChooseItemLook(s, true, false, 1, kSystemItem);
  EXPECT_EQ(selected.fillTop, Rgb(193, 210, 238));
  EXPECT_EQ(selected.fillBottom, Rgb(193, 210, 238));
  EXPECT_EQ(selected.frame, Rgb(49, 106, 197));
  EXPECT_EQ(selected.text, s.selText);
  EXPECT_EQ(selected.accelText, s.selAccelText);

  // Style 1 has equal selTop and selBottom, and black for both selected texts, so it cannot show
  // which field goes where. Style 3 has a different value in each of these pairs.
  const MenuSkinStyle three = Style(3);
  const ItemLook gradient = ChooseItemLook(three, true, false, 1, kSystemItem);
  EXPECT_EQ(gradient.fillTop, Rgb(240, 244, 253));
  EXPECT_EQ(gradient.fillBottom, Rgb(205, 153, 202));
  EXPECT_EQ(gradient.accelText, Rgb(150, 60, 163));
}

TEST(MenuItemRules, GrayedItemsTakeTheGrayTextAndStyleZeroFramesInHighlight) {
  // Selection is passed as an argument, but grayed is worked out from the state: 2 and 3 are
  // grayed here, 0 and 1 are not.
  const ItemLook grayed = ChooseItemLook(Style(3), false, false, 2, kSystemItem);
  EXPECT_TRUE(grayed.grayed);
  EXPECT_EQ(grayed.text, kSystemItem.grayText);
  EXPECT_EQ(grayed.accelText, kSystemItem.grayText);
  EXPECT_EQ(grayed.frame, Rgb(243, 243, 243));

  // Style 0 frames a selection in the system menu colour; grayed, the frame becomes the highlight.
  const ItemLook zero = ChooseItemLook(Style(0), true, false, 3, kSystemItem);
  EXPECT_EQ(zero.frame, kSystemItem.highlight);
  EXPECT_EQ(ChooseItemLook(Style(0), true, false, 1, kSystemItem).frame, kSystemItem.menu);
  // Unselected, the frame stays even when it equals the menu colour.
  EXPECT_EQ(ChooseItemLook(Style(0), false, false, 2, kSystemItem).frame, kSystemItem.menu);
}

TEST(MenuItemRules, BarItemColours) {
  const MenuSkinStyle s = Style(2);
  // Both selected looks get the same flags, and the state alone parts them: 0x140 is one of the
  // four closed states and gives the hot colours, 0x1 is not and gives the open ones.
  const ItemLook hot = ChooseItemLook(s, true, true, 0x140, kSystemItem);
  EXPECT_FALSE(hot.barOpen);
  EXPECT_EQ(hot.fillTop, s.barHotTop);
  EXPECT_EQ(hot.fillBottom, s.barHotBottom);
  EXPECT_EQ(hot.frame, s.barHotFrame);
  EXPECT_EQ(hot.text, s.barHotText);

  const ItemLook open = ChooseItemLook(s, true, true, 0x1, kSystemItem);
  EXPECT_TRUE(open.barOpen);
  EXPECT_EQ(open.fillTop, s.barOpenTop);
  EXPECT_EQ(open.fillBottom, s.barOpenBottom);
  EXPECT_EQ(open.frame, s.barOpenFrame);
  EXPECT_EQ(open.text, s.barOpenText);

  const ItemLook quiet = ChooseItemLook(s, false, true, 0x100, kSystemItem);
  EXPECT_EQ(quiet.fillTop, s.barBack);
  EXPECT_EQ(quiet.frame, s.barBack);
  EXPECT_EQ(quiet.text, s.barText);

  // Without a bar background (style 0) the plain bar item takes the button face.
  const ItemLook system = ChooseItemLook(Style(0), false, true, 0x100, kSystemItem);
  // Style 0 holds NO_COLOUR in barBack, which cannot be painted, so the button face stands in for
  // both fills and the frame.
  EXPECT_EQ(system.fillTop, kSystemItem.buttonFace);
  EXPECT_EQ(system.fillBottom, kSystemItem.buttonFace);
  EXPECT_EQ(system.frame, kSystemItem.buttonFace);
}

TEST(MenuItemRules, CheckColoursByState) {
  const MenuSkinStyle s = Style(4);
  struct Case {
    bool selected, grayed;
    Colour mark, fill, box;
  };
  for (const Case& c : {Case{true, false, s.checkSelMark, s.checkSelFill, s.checkSelBox},
                        Case{true, true, s.checkSelMarkGrayed, s.checkSelFillGrayed, s.checkSelBoxGrayed},
                        Case{false, false, s.checkMark, s.checkFill, s.checkBox},
                        Case{false, true, s.checkMarkGrayed, s.checkFillGrayed, s.checkBoxGrayed}}) {
    const CheckColours colours = ChooseCheckColours(s, c.selected, c.grayed);
    EXPECT_EQ(colours.mark, c.mark);
    EXPECT_EQ(colours.fill, c.fill);
    EXPECT_EQ(colours.box, c.box);
  }
  // Literal values, so that the grayed marks are pinned apart from the record's field names. In
  // style 4 they differ with selection, so mixing up the two would show.
  EXPECT_EQ(ChooseCheckColours(s, true, true).mark, Rgb(70, 72, 254));
  EXPECT_EQ(ChooseCheckColours(s, false, true).mark, Rgb(182, 85, 157));
}

TEST(MenuItemRules, CheckMarkOfABuiltInStyleItem) {
  // Text at x 26 (column 22): box x 1 to 19, rows top + 1 to bottom - 2; short stroke from x 7.
  const CheckMarkShape shape = PlaceCheckMark(0, 26, 22, 100, 122);
  EXPECT_EQ(shape.box.left, 1);
  EXPECT_EQ(shape.box.right, 20);
  // Right and bottom are exclusive: the last column is 19 and the last row is 122 - 2 = 120.
  EXPECT_EQ(shape.box.top, 101);
  EXPECT_EQ(shape.box.bottom, 121);
  // mx = 26 - 36 / 2 = 8; my = 101 + 10 - 12 = 99
  const Line expected[6] = {{7, 110, 10, 113}, {7, 111, 10, 114}, {7, 112, 10, 115},
                            {10, 113, 14, 109}, {10, 112, 14, 108}, {10, 111, 14, 107}};
  // Compared by index, so the order of the lines counts: three copies of the short stroke, each a
  // row lower, then three of the long one, each a row higher. The first short stroke starts at mx
  // - 1 = 7, my + 11 = 110 and ends at 10,113, where the first long one begins.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(shape.tick[i].x1, expected[i].x1) << i;
    EXPECT_EQ(shape.tick[i].y1, expected[i].y1) << i;
    EXPECT_EQ(shape.tick[i].x2, expected[i].x2) << i;
    EXPECT_EQ(shape.tick[i].y2, expected[i].y2) << i;
  }
}

TEST(MenuItemRules, CheckMarkMovesWithTheItemsLeftEdge) {
  const CheckMarkShape at_zero = PlaceCheckMark(0, 26, 22, 0, 22);
  // The left edge and the text position move together by 3, as they do for a shifted item; the
  // rows depend on top and bottom, which stay.
  const CheckMarkShape moved = PlaceCheckMark(3, 29, 22, 0, 22);
  EXPECT_EQ(moved.box.left, at_zero.box.left + 3);
  EXPECT_EQ(moved.box.right, at_zero.box.right + 3);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(moved.tick[i].x1, at_zero.tick[i].x1 + 3) << i;
    EXPECT_EQ(moved.tick[i].x2, at_zero.tick[i].x2 + 3) << i;
    EXPECT_EQ(moved.tick[i].y1, at_zero.tick[i].y1) << i;
  }
}

TEST(MenuItemRules, IconSizeTable) {
  struct Case {
    int column, height;
    IconPlacement place;  // text at x 100, item top 40
  };
  for (const Case& c : {
           // For 16 pixels, x is the text less half the column and 12, 100 - (11 + 12), and y is
           // the top plus half the height less 8, 40 + 11 - 8. Larger sizes have their own
           // amounts. The column picks the size, and an item too low for it falls back to 16, not
           // to the next size down: 38 by 37 gives 16, though 37 by 40 gives 24.
           Case{22, 22, {16, 100 - 23, 40 + 3}},
           Case{22, 80, {16, 100 - 23, 40 + 32}},
           Case{26, 26, {24, 100 - 29, 40 + 1}},
           Case{26, 25, {16, 100 - 25, 40 + 4}},
           Case{37, 40, {24, 100 - 34, 40 + 8}},
           Case{38, 38, {32, 100 - 39, 40 + 1}},
           Case{38, 37, {16, 100 - 31, 40 + 10}},
           Case{50, 50, {48, 100 - 53, 40 + 3}},
           Case{69, 60, {48, 100 - 62, 40 + 8}},
           Case{70, 70, {64, 100 - 73, 40 - 1}},
           Case{200, 69, {16, 100 - 112, 40 + 26}},
       }) {
    const IconPlacement place = PlaceItemIcon(0, c.column, c.height, 100, 40);
    EXPECT_EQ(place.size, c.place.size) << c.column << "x" << c.height;
    EXPECT_EQ(place.x, c.place.x) << c.column << "x" << c.height;
    EXPECT_EQ(place.y, c.place.y) << c.column << "x" << c.height;
  }
  // The built-in styles: 16 by 16 at x 3 for an item at x 0 (text at 26).
  EXPECT_EQ(PlaceItemIcon(0, 22, 24, 26, 0).x, 3);
}

TEST(MenuItemRules, ProportionalIcon) {
  // s = min(K, h) - 5; d = s / 1.7 + 3 rounded, halves to even; x = L - (K / 2 + d);
  // y = top + (h / 2 - (s / 2 - 1)).
  struct Case {
    int column, height, size, x, y;
  };
  // The height limits the second case and the column the third, and both give 30 - 5 = 25. Halves
  // are whole-number divisions: 25 / 2 - 1 = 11.
  for (const Case& c : {Case{22, 30, 17, 100 - (11 + 13), 10 + (15 - 7)},   // 17/1.7 + 3 = 13
                        Case{40, 30, 25, 100 - (20 + 18), 10 + (15 - 11)},  // 17.7 -> 18
                        Case{30, 60, 25, 100 - (15 + 18), 10 + (30 - 11)}}) {
    const IconPlacement place = PlaceItemIcon(1, c.column, c.height, 100, 10);
    EXPECT_EQ(place.size, c.size);
    EXPECT_EQ(place.x, c.x);
    EXPECT_EQ(place.y, c.y);
  }
}

TEST(MenuItemRules, TextSplitsAtTheFirstTab) {
  struct Case {
    const char* text;
    const char* main;
    const char* accel;
    bool hasAccel;
  };
  // Later tabs stay in the accelerator part. A trailing tab still sets hasAccel, with an empty
  // accel, which tells "x\t" from "x".
  for (const Case& c : {Case{"Папка снимков", "Папка снимков", "", false},
                        Case{"Выход\tAlt+X", "Выход", "Alt+X", true},
                        Case{"a\tb\tc", "a", "b\tc", true}, Case{"\tF1", "", "F1", true},
                        Case{"x\t", "x", "", true}}) {
    const ItemTextParts parts = SplitItemText(c.text);
    EXPECT_EQ(parts.main, c.main);
    EXPECT_EQ(parts.accel, c.accel);
    EXPECT_EQ(parts.hasAccel, c.hasAccel);
  }
}

TEST(MenuItemRules, AmpersandsRemoved) {
  EXPECT_EQ(WithoutAmpersands("&Файл"), "Файл");
  // A doubled ampersand leaves nothing behind, not a single one, and one at the very end goes too.
  EXPECT_EQ(WithoutAmpersands("a&&b&"), "ab");
  EXPECT_EQ(WithoutAmpersands("plain"), "plain");
}

}  // namespace
