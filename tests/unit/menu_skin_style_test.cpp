// The seven menu styles against their published tables, the refusal of other numbers and
// the state MenuSkinInit leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "menuskin/registered_menus.h"
#include "menuskin/skin_style.h"

namespace {

using namespace ekranix::menuskin;

// The three tables of the styles, as they are published for the seven style columns.
constexpr const char* kStyleTables = R"(
| `selTop` | system highlight | 193,210,238 | 255,238,206 | 240,244,253 | 243,243,247 | 230,225,250 | 166,219,219 |
| `selBottom` | system highlight | 193,210,238 | 255,238,206 | 205,153,202 | 216,178,186 | 205,200,225 | 53,130,129 |
| `windowFrame` | -1 | 120,116,86 | 0,0,137 | 124,1,40 | 64,66,96 | 129,129,129 | 125,1,61 |
| `selFrame` | system menu | 49,106,197 | 0,0,137 | 0,0,137 | 60,4,104 | 107,94,165 | 0,0,137 |
| `back` | system menu | 243,243,243 | 243,243,243 | 243,243,243 | 243,243,243 | 243,243,243 | 243,243,243 |
| `selText` | system highlight text | 0,0,0 | 0,0,0 | 0,0,0 | 77,5,134 | 0,0,0 | 255,255,255 |
| `text` | system menu text | 0,0,0 | 0,0,0 | 0,0,0 | 0,0,0 | 0,0,0 | 73,83,148 |
| `selAccelText` | system highlight text | 0,0,0 | 0,0,0 | 150,60,163 | 2,89,157 | 0,0,0 | 255,255,255 |
| `accelText` | system menu text | 0,0,0 | 0,0,0 | 88,1,101 | 85,20,99 | 0,0,0 | 111,1,38 |
| `separator` | -1 | -1 | 81,124,198 | 199,150,206 | 72,60,87 | 180,180,180 | 68,137,141 |
| `itemPadding` | 8 | 8 | 8 | 8 | 8 | 8 | 8 |
| `columnWidth` | 22 | 22 | 22 | 22 | 22 | 22 | 22 |
| `iconMode` | 0 | 0 | 0 | 0 | 0 | 0 | 0 |
| `columnLeft` | system menu | 230,225,209 | 240,244,253 | 240,244,253 | 240,244,253 | 230,230,230 | 238,250,250 |
| `columnRight` | system menu | 230,225,209 | 153,182,244 | 205,153,202 | 100,100,100 | 230,230,230 | 104,162,179 |
| `itemFont` | menu font | menu font | menu font | menu font | menu font | menu font | menu font |
| `barFont` | menu font | menu font | menu font | menu font | menu font | menu font | menu font |
| `checkSelMark` | 0,0,0 | 0,0,0 | 0,0,0 | 0,0,0 | 255,255,255 | 255,255,255 | 255,255,255 |
| `checkMark` | 0,0,0 | 0,0,0 | 0,0,0 | 0,0,0 | 0,0,0 | 0,0,0 | 0,0,0 |
| `checkSelMarkGrayed` | system gray text | 150,150,150 | 43,124,221 | 58,172,110 | 70,72,254 | 170,159,193 | 255,93,83 |
| `checkMarkGrayed` | system gray text | 150,150,150 | 43,124,221 | 58,172,110 | 182,85,157 | 170,159,193 | 0,0,0 |
| `checkSelFill` | system menu | 115,159,223 | 245,170,0 | 231,114,137 | 154,120,219 | -1 | 88,195,132 |
| `checkFill` | system menu | 193,210,238 | 255,212,115 | 244,189,200 | 206,190,238 | -1 | 199,244,218 |
| `checkSelFillGrayed` | system menu | 230,225,209 | -1 | -1 | -1 | -1 | -1 |
| `checkFillGrayed` | system menu | 230,225,209 | -1 | -1 | -1 | -1 | -1 |
| `checkSelBox` | system menu | 49,106,197 | 89,1,85 | 89,1,85 | 89,1,85 | -1 | 54,128,123 |
| `checkBox` | system menu | 49,106,197 | 0,0,137 | 0,0,137 | 60,4,104 | -1 | 54,128,123 |
| `checkSelBoxGrayed` | system menu | 165,165,165 | 126,126,126 | 126,126,126 | 126,126,126 | -1 | 54,128,123 |
| `checkBoxGrayed` | system menu | 165,165,165 | 126,126,126 | 126,126,126 | 126,126,126 | -1 | 54,128,123 |
| `barHotTop` | system highlight | 193,210,238 | 255,233,184 | 211,175,218 | 237,238,241 | 255,255,255 | 226,244,243 |
| `barHotBottom` | system highlight | 193,210,238 | 255,226,160 | 255,174,174 | 190,192,212 | 205,200,225 | 119,158,207 |
| `barOpenTop` | system highlight | 230,225,209 | 220,238,253 | 240,244,253 | 239,238,239 | 232,232,232 | 226,244,243 |
| `barOpenBottom` | system highlight | 230,225,209 | 153,182,244 | 205,153,202 | 180,191,210 | 232,232,232 | 95,190,186 |
| `barHotFrame` | system menu | 25,74,149 | 0,0,137 | 70,1,92 | 121,117,124 | 129,129,129 | 186,234,234 |
| `barOpenFrame` | system menu | 120,116,86 | 0,0,137 | 124,1,40 | 121,117,124 | 120,116,86 | 125,1,61 |
| `barBack` | -1 | 225,225,225 | 192,215,254 | 233,216,238 | 174,172,176 | 221,221,221 | 186,234,234 |
| `barHotText` | system highlight text | 0,0,0 | 0,0,0 | 137,6,25 | 0,0,142 | 0,0,0 | 0,0,0 |
| `barText` | 0,0,0 | 0,0,0 | 0,0,0 | 0,0,0 | 0,0,0 | 0,0,0 | 0,0,0 |
| `barOpenText` | system highlight text | 0,0,0 | 0,0,0 | 0,0,0 | 0,0,0 | 0,0,0 | 0,0,0 |
| `barOpen3d` | 0 | 1 | 1 | 1 | 1 | 1 | 1 |
| `barOpenShadow` | 0 | 1 | 1 | 1 | 1 | 0 | 0 |
)";

// Every field of the record, read as one number (fonts as their handle value).
using Reader = std::function<std::uint64_t(const MenuSkinStyle&)>;
// The macro argument becomes both the map key and the member read, so a key cannot drift away from
// its field. Colours, flags and sizes are widened to one type, which lets a single loop compare
// them all.
#define FIELD(name) \
  { #name, [](const MenuSkinStyle& s) { return static_cast<std::uint64_t>(s.name); } }
// A handle cannot be turned into a number by static_cast alone, so it goes through std::uintptr_t
// first.
#define FONT_FIELD(name) \
  { #name, [](const MenuSkinStyle& s) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(s.name)); } }
// The keys are the names in the first column of kStyleTables. A new field of the record needs an
// entry here, a row in the tables and a higher count in TablesNameEveryFieldOnce; nothing counts
// the members of the struct itself, so a field left out of both places would go unnoticed.
const std::map<std::string, Reader> kFields = {
    FIELD(barHotTop),     FIELD(barHotBottom),     FIELD(barOpenTop),         FIELD(barOpenBottom),
    FIELD(barHotFrame),   FIELD(barOpenFrame),     FIELD(barBack),            FIELD(barHotText),
    FIELD(barText),       FIELD(barOpenText),      FIELD(barOpen3d),          FIELD(selTop),
    FIELD(selBottom),     FIELD(windowFrame),      FIELD(barOpenShadow),      FIELD(selFrame),
    FIELD(back),          FIELD(selText),          FIELD(text),               FIELD(selAccelText),
    FIELD(accelText),     FIELD(separator),        FIELD(itemPadding),        FIELD(columnWidth),
    FIELD(iconMode),      FIELD(columnLeft),       FIELD(columnRight),        FONT_FIELD(itemFont),
    FONT_FIELD(barFont),  FIELD(checkSelMark),     FIELD(checkMark),          FIELD(checkSelMarkGrayed),
    FIELD(checkMarkGrayed), FIELD(checkSelFill),   FIELD(checkFill),          FIELD(checkSelFillGrayed),
    FIELD(checkFillGrayed), FIELD(checkSelBox),    FIELD(checkBox),           FIELD(checkSelBoxGrayed),
    FIELD(checkBoxGrayed),
};
#undef FIELD
#undef FONT_FIELD

// System colours that differ from each other and from every palette colour.
const SystemMenuColours kSystem{Rgb(1, 2, 3), Rgb(4, 5, 6), Rgb(7, 8, 9), Rgb(10, 11, 12), Rgb(13, 14, 15)};
// A made-up handle, looked for only by its value in itemFont and barFont. It must differ from the
// filler of Sentinel, or a font field left unset could pass for a filled one.
FontHandle const kFont = reinterpret_cast<FontHandle>(std::uintptr_t{0x1234});

// Strips spaces and the backticks around field names at both ends only, so "system menu text"
// keeps its inner spaces. A blank cell gives an empty string; without that check substr would
// throw on npos.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" `");
  const auto last = text.find_last_not_of(" `");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// One table cell as the record must hold it.
std::uint64_t Expected(const std::string& cell) {
  // Whole cells are compared, so "system menu" does not catch "system menu text" and the order of
  // these lines is free.
  if (cell == "system menu") return kSystem.menu;
  if (cell == "system menu text") return kSystem.menuText;
  if (cell == "system highlight") return kSystem.highlight;
  if (cell == "system highlight text") return kSystem.highlightText;
  if (cell == "system gray text") return kSystem.grayText;
  if (cell == "menu font") return reinterpret_cast<std::uintptr_t>(kFont);
  // Has to come before the plain number at the end: std::stoi would give -1, which widens to 64
  // one bits instead of the value of NO_COLOUR.
  if (cell == "-1") return NO_COLOUR;
  int r = 0, g = 0, b = 0;
  // All three parts must be read for a colour. A cell such as "22" fills only r, gives 1 and falls
  // through to the number below, where text that is no number at all makes std::stoi throw and the
  // test fail.
  if (std::sscanf(cell.c_str(), "%d,%d,%d", &r, &g, &b) == 3) return Rgb(r, g, b);
  return static_cast<std::uint64_t>(std::stoi(cell));
}

// One row of the tables, not one cell: the field's name and its text for each style. The index in
// styles is the style number, 0 to 6.
struct Cell {
  std::string field;
  std::vector<std::string> styles;  // 7 cells
};

std::vector<Cell> ParseTables() {
  std::vector<Cell> rows;
  std::istringstream lines(kStyleTables);
  for (std::string line; std::getline(lines, line);) {
    // The raw string opens with a line break, so the first line read is empty.
    if (line.empty()) continue;
    std::vector<std::string> cells;
    std::istringstream parts(line);
    // The leading bar gives an empty first part, and the closing bar adds none, because
    // std::getline stops at the end of the text. A row is therefore nine parts: the empty one, the
    // name and seven styles. Every row needs all nine, as the iterator range taken below is not
    // checked.
    for (std::string part; std::getline(parts, part, '|');) cells.push_back(Trim(part));
    // "| a | b |" splits into "", a, b
    rows.push_back(Cell{cells.at(1), std::vector<std::string>(cells.begin() + 2, cells.begin() + 9)});
  }
  return rows;
}

// Writing raw bytes is allowed only while the record is plain data; a member with a constructor of
// its own, such as a std::string, would be ruined by it.
MenuSkinStyle Sentinel() {
  MenuSkinStyle style;
  std::memset(&style, 0x5A, sizeof style);  // 0x5A5A5A5A: no palette value, 90: no byte value
  return style;
}

TEST(MenuSkinStyle, TablesNameEveryFieldOnce) {
  const auto rows = ParseTables();
  ASSERT_EQ(rows.size(), 41u);
  std::map<std::string, int> seen;
  for (const auto& row : rows) {
    EXPECT_EQ(kFields.count(row.field), 1u) << row.field;
    EXPECT_EQ(++seen[row.field], 1) << row.field;
  }
  // Together with the checks above this makes the match one to one: 41 rows with known names, none
  // repeated, against 41 keys leave no field without a row.
  EXPECT_EQ(kFields.size(), 41u);
}

TEST(MenuSkinStyle, EveryStyleHoldsEveryValueOfTheTables) {
  const auto rows = ParseTables();
  for (int style = 0; style < MENU_SKIN_STYLE_COUNT; ++style) {
    // The filler makes a field that the style forgets to set differ from its table cell, where a
    // zeroed record could hide it behind a 0 or a black.
    MenuSkinStyle record = Sentinel();
    ASSERT_EQ(FillMenuSkinStyle(style, kSystem, kFont, &record), 1);
    for (const auto& row : rows)
      EXPECT_EQ(kFields.at(row.field)(record), Expected(row.styles[static_cast<size_t>(style)]))
          << "style " << style << ", field " << row.field;
  }
}

// Goes through all 49 ordered pairs of styles, a style after itself included. The comparison with
// the filler shows that a field was written at all, and the comparison of the two records shows
// that its value does not depend on what was there before.
TEST(MenuSkinStyle, EveryStyleSetsEveryField_NothingSurvivesFromTheStyleBefore) {
  const MenuSkinStyle sentinel = Sentinel();
  for (int before = 0; before < MENU_SKIN_STYLE_COUNT; ++before) {
    for (int style = 0; style < MENU_SKIN_STYLE_COUNT; ++style) {
      MenuSkinStyle fresh = Sentinel();
      FillMenuSkinStyle(style, kSystem, kFont, &fresh);
      MenuSkinStyle reused = Sentinel();
      FillMenuSkinStyle(before, kSystem, kFont, &reused);
      // Fills over the first style without clearing the record in between, which is the point of
      // the test.
      FillMenuSkinStyle(style, kSystem, kFont, &reused);
      for (const auto& [name, read] : kFields) {
        EXPECT_NE(read(fresh), read(sentinel)) << "style " << style << " leaves " << name;
        EXPECT_EQ(read(reused), read(fresh)) << name << " of style " << before << " survives " << style;
      }
    }
  }
}

TEST(MenuSkinStyle, StyleSixSharesItsBarFramesWithOtherFields) {
  MenuSkinStyle record{};
  FillMenuSkinStyle(6, kSystem, kFont, &record);
  // Both are 186,234,234 in the tables, and the next pair is 125,1,61.
  EXPECT_EQ(record.barHotFrame, record.barBack);
  EXPECT_EQ(record.barOpenFrame, record.windowFrame);
}

TEST(MenuSkinStyle, NumbersOutsideZeroToSixAreRefusedAndChangeNothing) {
  // The selection is shared by all tests in the process, so each test that reads it sets it up
  // first. Style 4 gives the refusals below something definite to leave alone.
  MenuSkinInit();
  ASSERT_EQ(MenuSkinSetStyle(4), 1);
  // -1 and 7 lie just outside the range. The lowest int is written as a subtraction because
  // 2147483648 does not fit an int literal.
  for (int refused : {7, -1, 8, 100, -100, 2147483647, -2147483647 - 1}) {
    // Must be a copy: a reference to the live record would change along with it, and the
    // comparison below would hold whatever the refused call did.
    const MenuSkinStyle before = CurrentMenuSkinStyle();
    const FontHandle font_before = ItemFontInUse();
    const int width_before = ColumnWidthInUse();
    EXPECT_EQ(MenuSkinSetStyle(refused), 0) << refused;
    for (const auto& [name, read] : kFields) EXPECT_EQ(read(CurrentMenuSkinStyle()), read(before)) << name;
    EXPECT_EQ(ItemFontInUse(), font_before);
    EXPECT_EQ(ColumnWidthInUse(), width_before);

    // The same refusal without the shared state: the caller's record must keep its filler in every
    // field.
    MenuSkinStyle record = Sentinel();
    EXPECT_EQ(FillMenuSkinStyle(refused, kSystem, kFont, &record), 0);
    for (const auto& [name, read] : kFields) EXPECT_EQ(read(record), read(Sentinel())) << name;
  }
  // After all the refusals each valid number is still accepted, both ends included.
  for (int style = 0; style < MENU_SKIN_STYLE_COUNT; ++style) EXPECT_EQ(MenuSkinSetStyle(style), 1);
}

TEST(MenuSkinStyle, InitSelectsStyleTwoWithColumnWidth22AndNoMenus) {
  // Leaves something for MenuSkinInit to undo: a registered menu, under a handle that is only a
  // number, and style 5 selected. Without these two calls the checks could pass on what an earlier
  // test left.
  AddRegisteredMenu(reinterpret_cast<MenuHandle>(std::uintptr_t{77}), MENU_MODE_POPUP);
  MenuSkinSetStyle(5);
  MenuSkinInit();
  EXPECT_EQ(ColumnWidthInUse(), 22);
  EXPECT_TRUE(RegisteredMenus().empty());
  const MenuSkinStyle& s = CurrentMenuSkinStyle();
  // These four colours each occur only in the style 2 column of their rows, and barOpenShadow is 1
  // there but 0 in style 5, so a selection left over from before would fail.
  EXPECT_EQ(s.selTop, Rgb(255, 238, 206));
  EXPECT_EQ(s.windowFrame, Rgb(0, 0, 137));
  EXPECT_EQ(s.separator, Rgb(81, 124, 198));
  EXPECT_EQ(s.columnRight, Rgb(153, 182, 244));
  EXPECT_EQ(s.barOpenShadow, 1);
  EXPECT_EQ(ItemFontInUse(), s.itemFont);
}

TEST(MenuSkinStyle, SelectionTakesTheColumnWidthAndFontOfTheRecord) {
  MenuSkinInit();
  for (int style = 0; style < MENU_SKIN_STYLE_COUNT; ++style) {
    MenuSkinSetStyle(style);
    // Every style has a column width of 22, so the width is compared with the record and not with
    // a literal; the check then still holds if one style gets another width.
    EXPECT_EQ(ColumnWidthInUse(), CurrentMenuSkinStyle().columnWidth);
    EXPECT_EQ(ItemFontInUse(), CurrentMenuSkinStyle().itemFont);
  }
}

TEST(MenuSkinStyle, StyleZeroReadsTheSystemColoursWhenSelected) {
  MenuSkinInit();
  MenuSkinSetStyle(0);
  // The expected values come from the running system and not from literals, as they differ between
  // machines. They are read right after the selection, and a change of system colours between the
  // two calls would make the test fail.
  const SystemMenuColours system = ReadSystemMenuColours();
  const MenuSkinStyle& s = CurrentMenuSkinStyle();
  EXPECT_EQ(s.selTop, system.highlight);
  EXPECT_EQ(s.back, system.menu);
  EXPECT_EQ(s.text, system.menuText);
  EXPECT_EQ(s.selText, system.highlightText);
  EXPECT_EQ(s.checkMarkGrayed, system.grayText);
}

}  // namespace
