#pragma once
// The decisions of menu item painting, apart from the drawing itself: which state counts
// as selected, which colours an item gets, where the check box, its tick and the icon go,
// how an item text splits into its main and accelerator parts. Portable; the painting code
// (item_painting_win.cpp) draws what these say.
#include <cstdint>
#include <string>
#include <vector>

#include "menuskin/skin_style.h"

namespace ekranix::menuskin {

// Item state bits of the system's draw message (the ODS_ values).
constexpr std::uint32_t STATE_SELECTED = 0x0001;
constexpr std::uint32_t STATE_GRAYED = 0x0002;
constexpr std::uint32_t STATE_CHECKED = 0x0008;
constexpr std::uint32_t STATE_HOTLIGHT = 0x0040;
constexpr std::uint32_t STATE_INACTIVE = 0x0080;
constexpr std::uint32_t STATE_NOACCEL = 0x0100;

// Item actions (the ODA_ values).
constexpr std::uint32_t ACTION_DRAWENTIRE = 1;
constexpr std::uint32_t ACTION_SELECT = 2;
constexpr std::uint32_t ACTION_FOCUS = 4;

// Selected: the selected bit, or exactly hot-light with no-accelerator (0x140), or that
// with inactive (0x1C0).
bool IsSelectedItemState(std::uint32_t state);

// A bar item is open (its popup shown) unless its state is exactly one of 0x140, 0x1C0,
// 0x100 and 0x180.
bool IsOpenBarItemState(std::uint32_t state);

// The system colours an item's look may take, read at each paint.
struct SystemItemColours {
  Colour buttonFace;  // COLOR_BTNFACE
  Colour grayText;    // COLOR_GRAYTEXT
  Colour menu;        // COLOR_MENU
  Colour highlight;   // COLOR_HIGHLIGHT
};

struct ItemLook {
  Colour fillTop;
  Colour fillBottom;  // equal to fillTop: a plain fill
  Colour frame;
  Colour text;
  Colour accelText;
  bool barOpen;
  bool grayed;
};

// The colours of one item: selection, bar item (hot, open or plain) and the grayed look.
ItemLook ChooseItemLook(const MenuSkinStyle& style, bool selected, bool bar_item,
                        std::uint32_t state, const SystemItemColours& system);

struct CheckColours {
  Colour mark;
  Colour fill;  // or NO_COLOUR
  Colour box;   // or NO_COLOUR
};
CheckColours ChooseCheckColours(const MenuSkinStyle& style, bool selected, bool grayed);

struct Rect {
  int left, top, right, bottom;  // left and top inside, right and bottom outside
};
struct Line {
  int x1, y1, x2, y2;  // from the first point to the second, which is not painted
};

// --- Sizes at a DPI
// The sizes of the style record and of the shapes below are for 96 DPI; menus opened on a
// monitor at another DPI scale them by dpi / 96, rounded to the nearest pixel (halves away
// from 0, as MulDiv rounds). At 96 DPI every size is the record's own.
constexpr int BASE_DPI = 96;
int ScaleToDpi(int pixels, int dpi);

// The sizes at which item icons exist: the 16-pixel files and their larger drawings.
constexpr int MENU_ICON_SIZES[] = {16, 20, 24, 32};
// The one of MENU_ICON_SIZES nearest to `pixels` (the larger one on a tie).
int NearestMenuIconSize(int pixels);

// The check box and its tick for an item whose left edge is item_left and whose text starts
// at x = text_left, with the style's column width (at 96 DPI) and the DPI. The shape is the
// same for every left edge, moved with it: at 96 DPI an item at x = 0 with the text at 26
// and the column 22 wide gets its box at x 1 to 19 and a six-line tick from x 7. At another
// DPI the box and every point of the tick, measured from the tick's middle, are scaled, and
// each stroke is ScaleToDpi(3) lines thick.
struct CheckMarkShape {
  Rect box;
  std::vector<Line> tick;  // the short stroke's lines, then the long stroke's
};
CheckMarkShape PlaceCheckMark(int item_left, int text_left, int column_width, int item_top, int item_bottom,
                              int dpi = BASE_DPI);

// Where the item's icon goes and at what size (size by size pixels), at 96 DPI.
struct IconPlacement {
  int size, x, y;
};
IconPlacement PlaceItemIcon(int icon_mode, int column_width, int item_height, int text_left,
                            int item_top);
// The same at a DPI, for an item whose left edge is item_left and whose column is
// column_at_dpi wide there: at 96 DPI exactly PlaceItemIcon; at another DPI the size is the
// icon size nearest to PlaceItemIcon's size (for the item's height at 96 DPI) scaled, and the
// icon is centred in the column and on the item.
IconPlacement PlaceItemIconAtDpi(int icon_mode, int column_width, int item_height, int text_left, int item_top,
                                 int item_left, int column_at_dpi, int dpi);

// The text before the first tab, and the accelerator text after it.
struct ItemTextParts {
  std::string main;
  std::string accel;
  bool hasAccel;
};
ItemTextParts SplitItemText(const std::string& text);

// The text with every '&' removed (bar items are measured without them).
std::string WithoutAmpersands(const std::string& text);

}  // namespace ekranix::menuskin
