/*
 * Turns a style number into a filled record of colours, bytes and fonts by walking a constant
 * table in which each row pairs one field of the record with its seven values. Markers in the
 * table are replaced by system colours or the menu font while the record is filled, so painting
 * code reads final values. MenuSkinInit has to run first, because it makes the menu font that each
 * selection copies into the record. The same state keeps the menu DPI and a second font for it,
 * which is built only when a caller asks for the item font at a DPI other than the system's.
 */
#include "menuskin/skin_style.h"

#include <array>
#include <cstddef>

#include "menuskin/registered_menus.h"

namespace ekranix::menuskin {

namespace {

// A palette entry is a colour, a byte, NO_COLOUR, or one of these markers, which are read
// from the system (or the menu font) when the style is selected. No COLORREF has bit 31
// set, and NO_COLOUR is all bits, so the markers cannot be mistaken for colours.
constexpr std::uint32_t kMenu = 0x80000001u;       // system menu
constexpr std::uint32_t kMenuText = 0x80000002u;   // system menu text
constexpr std::uint32_t kHighlight = 0x80000003u;  // system highlight
constexpr std::uint32_t kHighText = 0x80000004u;   // system highlight text
constexpr std::uint32_t kGrayText = 0x80000005u;   // system gray text
constexpr std::uint32_t kMenuFont = 0x80000006u;   // the menu font
// Passes through ResolveColour unchanged. As a signed number it is -1, so HasColour answers false
// for the field that receives it.
constexpr std::uint32_t kNone = NO_COLOUR;
constexpr std::uint32_t kBlack = Rgb(0, 0, 0);
constexpr std::uint32_t kWhite = Rgb(255, 255, 255);

using Values = std::array<std::uint32_t, MENU_SKIN_STYLE_COUNT>;

// One field of the record and its value in each of the seven styles.
struct PaletteRow {
  // Each Row overload sets one of these three pointers and leaves the others null;
  // FillMenuSkinStyle tells the kind of field by which one is set.
  Colour MenuSkinStyle::*colour = nullptr;
  std::uint8_t MenuSkinStyle::*byte = nullptr;
  FontHandle MenuSkinStyle::*font = nullptr;
  // Indexed by style number. Values left out of a row's braces would compile and become 0, which
  // is black in a colour row, so give all seven.
  Values values{};
};

// The overload is picked by the type of the member pointer: Colour, std::uint8_t and FontHandle
// are three distinct types, so the table needs no tag for the kind of field.
constexpr PaletteRow Row(Colour MenuSkinStyle::*field, Values values) {
  PaletteRow row;
  row.colour = field;
  row.values = values;
  return row;
}
constexpr PaletteRow Row(std::uint8_t MenuSkinStyle::*field, Values values) {
  PaletteRow row;
  row.byte = field;
  row.values = values;
  return row;
}
constexpr PaletteRow Row(FontHandle MenuSkinStyle::*field, Values values) {
  PaletteRow row;
  row.font = field;
  row.values = values;
  return row;
}

using S = MenuSkinStyle;

// The seven built-in styles, one row per field of the record, in the record's order.
//                               0           1                   2                   3                   4                   5                   6
constexpr PaletteRow kPalettes[] = {
    Row(&S::barHotTop,          {kHighlight, Rgb(193, 210, 238), Rgb(255, 233, 184), Rgb(211, 175, 218), Rgb(237, 238, 241), Rgb(255, 255, 255), Rgb(226, 244, 243)}),
    Row(&S::barHotBottom,       {kHighlight, Rgb(193, 210, 238), Rgb(255, 226, 160), Rgb(255, 174, 174), Rgb(190, 192, 212), Rgb(205, 200, 225), Rgb(119, 158, 207)}),
    Row(&S::barOpenTop,         {kHighlight, Rgb(230, 225, 209), Rgb(220, 238, 253), Rgb(240, 244, 253), Rgb(239, 238, 239), Rgb(232, 232, 232), Rgb(226, 244, 243)}),
    Row(&S::barOpenBottom,      {kHighlight, Rgb(230, 225, 209), Rgb(153, 182, 244), Rgb(205, 153, 202), Rgb(180, 191, 210), Rgb(232, 232, 232), Rgb(95, 190, 186)}),
    Row(&S::barHotFrame,        {kMenu,      Rgb(25, 74, 149),   Rgb(0, 0, 137),     Rgb(70, 1, 92),     Rgb(121, 117, 124), Rgb(129, 129, 129), Rgb(186, 234, 234)}),
    Row(&S::barOpenFrame,       {kMenu,      Rgb(120, 116, 86),  Rgb(0, 0, 137),     Rgb(124, 1, 40),    Rgb(121, 117, 124), Rgb(120, 116, 86),  Rgb(125, 1, 61)}),
    Row(&S::barBack,            {kNone,      Rgb(225, 225, 225), Rgb(192, 215, 254), Rgb(233, 216, 238), Rgb(174, 172, 176), Rgb(221, 221, 221), Rgb(186, 234, 234)}),
    Row(&S::barHotText,         {kHighText,  kBlack,             kBlack,             Rgb(137, 6, 25),    Rgb(0, 0, 142),     kBlack,             kBlack}),
    Row(&S::barText,            {kBlack,     kBlack,             kBlack,             kBlack,             kBlack,             kBlack,             kBlack}),
    Row(&S::barOpenText,        {kHighText,  kBlack,             kBlack,             kBlack,             kBlack,             kBlack,             kBlack}),
    Row(&S::barOpen3d,          {0,          1,                  1,                  1,                  1,                  1,                  1}),
    Row(&S::selTop,             {kHighlight, Rgb(193, 210, 238), Rgb(255, 238, 206), Rgb(240, 244, 253), Rgb(243, 243, 247), Rgb(230, 225, 250), Rgb(166, 219, 219)}),
    Row(&S::selBottom,          {kHighlight, Rgb(193, 210, 238), Rgb(255, 238, 206), Rgb(205, 153, 202), Rgb(216, 178, 186), Rgb(205, 200, 225), Rgb(53, 130, 129)}),
    Row(&S::windowFrame,        {kNone,      Rgb(120, 116, 86),  Rgb(0, 0, 137),     Rgb(124, 1, 40),    Rgb(64, 66, 96),    Rgb(129, 129, 129), Rgb(125, 1, 61)}),
    Row(&S::barOpenShadow,      {0,          1,                  1,                  1,                  1,                  0,                  0}),
    Row(&S::selFrame,           {kMenu,      Rgb(49, 106, 197),  Rgb(0, 0, 137),     Rgb(0, 0, 137),     Rgb(60, 4, 104),    Rgb(107, 94, 165),  Rgb(0, 0, 137)}),
    Row(&S::back,               {kMenu,      Rgb(243, 243, 243), Rgb(243, 243, 243), Rgb(243, 243, 243), Rgb(243, 243, 243), Rgb(243, 243, 243), Rgb(243, 243, 243)}),
    Row(&S::selText,            {kHighText,  kBlack,             kBlack,             kBlack,             Rgb(77, 5, 134),    kBlack,             kWhite}),
    Row(&S::text,               {kMenuText,  kBlack,             kBlack,             kBlack,             kBlack,             kBlack,             Rgb(73, 83, 148)}),
    Row(&S::selAccelText,       {kHighText,  kBlack,             kBlack,             Rgb(150, 60, 163),  Rgb(2, 89, 157),    kBlack,             kWhite}),
    Row(&S::accelText,          {kMenuText,  kBlack,             kBlack,             Rgb(88, 1, 101),    Rgb(85, 20, 99),    kBlack,             Rgb(111, 1, 38)}),
    Row(&S::separator,          {kNone,      kNone,              Rgb(81, 124, 198),  Rgb(199, 150, 206), Rgb(72, 60, 87),    Rgb(180, 180, 180), Rgb(68, 137, 141)}),
    Row(&S::itemPadding,        {8,          8,                  8,                  8,                  8,                  8,                  8}),
    Row(&S::columnWidth,        {22,         22,                 22,                 22,                 22,                 22,                 22}),
    Row(&S::iconMode,           {0,          0,                  0,                  0,                  0,                  0,                  0}),
    Row(&S::columnLeft,         {kMenu,      Rgb(230, 225, 209), Rgb(240, 244, 253), Rgb(240, 244, 253), Rgb(240, 244, 253), Rgb(230, 230, 230), Rgb(238, 250, 250)}),
    Row(&S::columnRight,        {kMenu,      Rgb(230, 225, 209), Rgb(153, 182, 244), Rgb(205, 153, 202), Rgb(100, 100, 100), Rgb(230, 230, 230), Rgb(104, 162, 179)}),
    Row(&S::itemFont,           {kMenuFont,  kMenuFont,          kMenuFont,          kMenuFont,          kMenuFont,          kMenuFont,          kMenuFont}),
    Row(&S::barFont,            {kMenuFont,  kMenuFont,          kMenuFont,          kMenuFont,          kMenuFont,          kMenuFont,          kMenuFont}),
    Row(&S::checkSelMark,       {kBlack,     kBlack,             kBlack,             kBlack,             kWhite,             kWhite,             kWhite}),
    Row(&S::checkMark,          {kBlack,     kBlack,             kBlack,             kBlack,             kBlack,             kBlack,             kBlack}),
    Row(&S::checkSelMarkGrayed, {kGrayText,  Rgb(150, 150, 150), Rgb(43, 124, 221),  Rgb(58, 172, 110),  Rgb(70, 72, 254),   Rgb(170, 159, 193), Rgb(255, 93, 83)}),
    Row(&S::checkMarkGrayed,    {kGrayText,  Rgb(150, 150, 150), Rgb(43, 124, 221),  Rgb(58, 172, 110),  Rgb(182, 85, 157),  Rgb(170, 159, 193), kBlack}),
    Row(&S::checkSelFill,       {kMenu,      Rgb(115, 159, 223), Rgb(245, 170, 0),   Rgb(231, 114, 137), Rgb(154, 120, 219), kNone,              Rgb(88, 195, 132)}),
    Row(&S::checkFill,          {kMenu,      Rgb(193, 210, 238), Rgb(255, 212, 115), Rgb(244, 189, 200), Rgb(206, 190, 238), kNone,              Rgb(199, 244, 218)}),
    Row(&S::checkSelFillGrayed, {kMenu,      Rgb(230, 225, 209), kNone,              kNone,              kNone,              kNone,              kNone}),
    Row(&S::checkFillGrayed,    {kMenu,      Rgb(230, 225, 209), kNone,              kNone,              kNone,              kNone,              kNone}),
    Row(&S::checkSelBox,        {kMenu,      Rgb(49, 106, 197),  Rgb(89, 1, 85),     Rgb(89, 1, 85),     Rgb(89, 1, 85),     kNone,              Rgb(54, 128, 123)}),
    Row(&S::checkBox,           {kMenu,      Rgb(49, 106, 197),  Rgb(0, 0, 137),     Rgb(0, 0, 137),     Rgb(60, 4, 104),    kNone,              Rgb(54, 128, 123)}),
    Row(&S::checkSelBoxGrayed,  {kMenu,      Rgb(165, 165, 165), Rgb(126, 126, 126), Rgb(126, 126, 126), Rgb(126, 126, 126), kNone,              Rgb(54, 128, 123)}),
    Row(&S::checkBoxGrayed,     {kMenu,      Rgb(165, 165, 165), Rgb(126, 126, 126), Rgb(126, 126, 126), Rgb(126, 126, 126), kNone,              Rgb(54, 128, 123)}),
};
// Compares the number of rows only. A new field needs its own row and a higher count here; one
// field listed twice in place of another would still pass.
static_assert(std::size(kPalettes) == 41, "one palette row for each field of MenuSkinStyle");

// Runs at selection time, so a later change of the system colours reaches the record only when a
// style is selected again.
Colour ResolveColour(std::uint32_t value, const SystemMenuColours& system) {
  switch (value) {
    case kMenu: return system.menu;
    case kMenuText: return system.menuText;
    case kHighlight: return system.highlight;
    case kHighText: return system.highlightText;
    case kGrayText: return system.grayText;
    // Ordinary colours and NO_COLOUR end here: Rgb(193, 210, 238) is 0x00EED2C1, which matches no
    // marker. kMenuFont has no case because it stands only in font rows, which are resolved in
    // FillMenuSkinStyle.
    default: return value;
  }
}

// The engine's style state.
struct SkinStyleState {
  // Zero-filled until the first selection: black colours, zero sizes and null fonts.
  MenuSkinStyle record{};
  FontHandle itemFontInUse = nullptr;
  int columnWidthInUse = 20;
  FontHandle menuFont = nullptr;
  // Kept apart from the handle so that a null result from MenuFont also counts as made and is not
  // tried again.
  bool menuFontMade = false;
  int menuDpi = 96;
  FontHandle dpiFont = nullptr;  // the menu font at dpiFontDpi
  // 0 matches no menu DPI, since MenuSkinSetDpi stores positive values only; the first request for
  // a scaled font therefore builds one.
  int dpiFontDpi = 0;
};
SkinStyleState state;

}  // namespace

int FillMenuSkinStyle(int style, const SystemMenuColours& system, FontHandle menu_font,
                      MenuSkinStyle* out) {
  // Checked before anything is written, and it also guards the array index below.
  if (style < 0 || style >= MENU_SKIN_STYLE_COUNT) return 0;
  for (const PaletteRow& row : kPalettes) {
    const std::uint32_t value = row.values[static_cast<std::size_t>(style)];
    // For selTop, style 0 holds kHighlight and yields system.highlight, while style 2 yields its
    // literal Rgb(255, 238, 206).
    if (row.colour) out->*row.colour = ResolveColour(value, system);
    // Keeps the low 8 bits, so byte rows must stay within 0 to 255.
    if (row.byte) out->*row.byte = static_cast<std::uint8_t>(value);
    // In a font row, any value but kMenuFont gives a null font.
    if (row.font) out->*row.font = value == kMenuFont ? menu_font : nullptr;
  }
  return 1;
}

void MenuSkinInit() {
  // Holds only until the selection at the end of this function, which replaces it with style 2's
  // column width of 22.
  state.columnWidthInUse = 20;
  ClearRegisteredMenus();
  // MenuFont creates a new font on each call. Without this guard a repeated start-up would lose
  // the earlier handle.
  if (!state.menuFontMade) {
    state.menuFont = MenuFont();
    state.menuFontMade = true;
  }
  // Has to follow the font step, because selecting a style copies state.menuFont into the record.
  MenuSkinSetStyle(2);
}

int MenuSkinSetStyle(int style) {
  // Tested here as well as in FillMenuSkinStyle, so that a refused number returns before the font
  // and column width in use are touched; past this point the fill cannot refuse.
  if (style < 0 || style >= MENU_SKIN_STYLE_COUNT) return 0;
  FillMenuSkinStyle(style, ReadSystemMenuColours(), state.menuFont, &state.record);
  state.itemFontInUse = state.record.itemFont;
  state.columnWidthInUse = state.record.columnWidth;
  return 1;
}

// A reference to the live record, not a snapshot: the next selection changes the values behind it.
const MenuSkinStyle& CurrentMenuSkinStyle() { return state.record; }
FontHandle ItemFontInUse() { return state.itemFontInUse; }
int ColumnWidthInUse() { return state.columnWidthInUse; }

// Stores the number and nothing else. The font follows at the next ItemFontAtMenuDpi call, and
// TakeDpiOfOpening touches the menu items so that they are measured again.
void MenuSkinSetDpi(int dpi) { state.menuDpi = dpi > 0 ? dpi : 96; }
int MenuSkinDpi() { return state.menuDpi; }

// With a system DPI of 96 and a menu DPI of 144, the first call builds a font and later calls
// reuse it. Back at 96 the early return gives the font in use and leaves the 144 font cached, so a
// return to 144 builds nothing.
FontHandle ItemFontAtMenuDpi() {
  // The second test lets a font other than the shared menu font through unscaled, since only the
  // menu font can be made again for another DPI.
  if (!state.itemFontInUse || state.itemFontInUse != state.menuFont || state.menuDpi == SystemDpi())
    return state.itemFontInUse;
  if (state.dpiFontDpi != state.menuDpi) {
    // The old font goes before its replacement is made, so a handle returned for an earlier DPI
    // must not be kept or left selected in a device context across a DPI change.
    DeleteMenuFont(state.dpiFont);
    state.dpiFont = MenuFontForDpi(state.menuDpi);
    // Recorded even when MenuFontForDpi returned null, so a failed creation is not repeated for
    // every item; it is tried again once a different DPI has been requested.
    state.dpiFontDpi = state.menuDpi;
  }
  // Without a scaled font, text is measured and painted at the system DPI's size.
  return state.dpiFont ? state.dpiFont : state.itemFontInUse;
}

}  // namespace ekranix::menuskin
