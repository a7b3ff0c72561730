#pragma once
// The skin engine's style record: every colour, font and size with which owner-drawn menu
// items, menu bars and popup frames are painted, and the seven built-in styles that fill
// it (0 to 6; style 0 takes its colours from the system at the moment it is selected).
//
// Portable: colours are COLORREF values (red + 256 * green + 65536 * blue), fonts are
// opaque system font handles. One thread: the record is read while a menu is shown and
// changed only by MenuSkinSetStyle, from the event loop, while no menu is open.
#include <cstdint>

namespace ekranix::menuskin {

using Colour = std::uint32_t;                 // COLORREF, 0x00BBGGRR
constexpr Colour NO_COLOUR = 0xFFFFFFFFu;     // -1: "none", where a field allows it
constexpr bool HasColour(Colour colour) { return static_cast<std::int32_t>(colour) >= 0; }
constexpr Colour Rgb(int red, int green, int blue) {
  return static_cast<Colour>(red) | static_cast<Colour>(green) << 8 | static_cast<Colour>(blue) << 16;
}

using FontHandle = void*;  // HFONT

// The 41 fields, in their order. "or none" marks the fields that may hold NO_COLOUR.
struct MenuSkinStyle {
  Colour barHotTop;           // fill of a hot menu-bar item (selected, popup closed), top
  Colour barHotBottom;        //   bottom; equal to the top: a plain fill
  Colour barOpenTop;          // fill of a bar item whose popup is open, top; the popup's joint lines
  Colour barOpenBottom;       //   bottom
  Colour barHotFrame;         // frame of a hot bar item
  Colour barOpenFrame;        // frame of an open bar item; outline of a bar item below its popup
  Colour barBack;             // or none: menu-bar strip and unselected bar items
  Colour barHotText;          // text of a hot bar item
  Colour barText;             // text of unselected bar items and of the strip
  Colour barOpenText;         // text of an open bar item
  std::uint8_t barOpen3d;     // 1: an open bar item gets three outline lines instead of a frame
  Colour selTop;              // fill of a selected popup item, top
  Colour selBottom;           //   bottom; equal to the top: a plain fill
  Colour windowFrame;         // or none: outermost line of every popup window's frame
  std::uint8_t barOpenShadow; // 1: a three-line open bar item gets shadow lines on its right
  Colour selFrame;            // frame of a selected popup item
  Colour back;                // popup items and separators, the inner frame rings, disabled fills
  Colour selText;             // text of a selected item
  Colour text;                // text of an unselected item
  Colour selAccelText;        // accelerator text (after a tab) of a selected item
  Colour accelText;           // accelerator text of an unselected item
  Colour separator;           // or none (a sunken system edge): the one-pixel separator line
  std::uint8_t itemPadding;   // pixels added to the text height for an item's height
  std::uint8_t columnWidth;   // width of the icon column at the left of popup items
  std::uint8_t iconMode;      // 0: icon size from a table; 1: proportional to column and height
  Colour columnLeft;          // icon column's left edge; the 2-pixel line joining it to the frame
  Colour columnRight;         // colour the column's left-to-right gradient runs to
  FontHandle itemFont;        // popup item texts
  FontHandle barFont;         // menu-bar item texts
  Colour checkSelMark;        // tick: selected, enabled
  Colour checkMark;           // tick: unselected, enabled
  Colour checkSelMarkGrayed;  // tick: selected, grayed
  Colour checkMarkGrayed;     // tick: unselected, grayed
  Colour checkSelFill;        // or none: check box fill, selected, enabled
  Colour checkFill;           // or none: check box fill, unselected, enabled
  Colour checkSelFillGrayed;  // or none: check box fill, selected, grayed
  Colour checkFillGrayed;     // or none: check box fill, unselected, grayed
  Colour checkSelBox;         // or none: check box frame, selected, enabled
  Colour checkBox;            // or none: check box frame, unselected, enabled
  Colour checkSelBoxGrayed;   // or none: check box frame, selected, grayed
  Colour checkBoxGrayed;      // or none: check box frame, unselected, grayed
};

constexpr int MENU_SKIN_STYLE_COUNT = 7;

// The system colours that style 0 is made of.
struct SystemMenuColours {
  Colour menu;           // COLOR_MENU
  Colour menuText;       // COLOR_MENUTEXT
  Colour highlight;      // COLOR_HIGHLIGHT
  Colour highlightText;  // COLOR_HIGHLIGHTTEXT
  Colour grayText;       // COLOR_GRAYTEXT
};

// --- The palettes as data
// Sets all 41 fields of *record to the given style, with the given system colours and menu
// font; returns 1. A style outside 0 to 6 returns 0 and leaves *record as it was.
int FillMenuSkinStyle(int style, const SystemMenuColours& system, FontHandle menu_font,
                      MenuSkinStyle* record);

// --- The engine's style state
// Once at start-up, before any other operation of the engine: the column width in use
// becomes 20, the registered-menu list is emptied, the menu font is made (on the first
// call only) and style 2 is selected.
void MenuSkinInit();
// Loads style 0 to 6 into the record (reading the system colours now) and returns 1;
// any other number returns 0 and changes nothing. Nothing is repainted.
int MenuSkinSetStyle(int style);

const MenuSkinStyle& CurrentMenuSkinStyle();
FontHandle ItemFontInUse();    // the record's itemFont at the last selection
int ColumnWidthInUse();        // 20 before the first selection, then the record's columnWidth

// --- The DPI menus are measured and painted at
// The record's sizes are for 96 DPI (item_rules.h scales them). The engine takes the DPI of
// the monitor where a menu opens when it opens; 96 until then. A value below 1 counts as 96.
void MenuSkinSetDpi(int dpi);
int MenuSkinDpi();
// The font item texts are measured and painted with at the menu DPI: ItemFontInUse, or, when
// that is the menu font and the menu DPI is not the system's, the menu font made for the menu
// DPI (kept until the DPI changes again).
FontHandle ItemFontAtMenuDpi();

// --- What the record needs of the system (Windows bodies in skin_system_win.cpp; on other
// systems the classic Windows colours and no font)
// The system menu font from the non-client metrics; a new font on every call.
FontHandle MenuFont();
// The system menu font as it is at another DPI; a new font on every call (null without one).
FontHandle MenuFontForDpi(int dpi);
void DeleteMenuFont(FontHandle font);
// The DPI the system's own metrics (and MenuFont) are for.
int SystemDpi();
SystemMenuColours ReadSystemMenuColours();

}  // namespace ekranix::menuskin
