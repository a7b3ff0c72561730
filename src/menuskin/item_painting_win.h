#pragma once
// Paints one owner-drawn menu item completely from the style record: fill or vertical
// gradient, frame, the icon column with its horizontal gradient, text and accelerator,
// the grayed look, separators, the check box and tick, the item's icon. Windows only; runs
// inside the system's modal menu loop, on the draw message; not re-entrant.
#include <windows.h>

#include "menuskin/skin_style.h"

namespace ekranix::menuskin {

// Paints the item of `item` (the system's draw message for a menu item) for `window`, the
// window that received the message, selected (1) or not (0). Moves item.rcItem.left to
// where the text starts, as the system's structure keeps it. Returns 0.
int PaintMenuItem(HWND window, int selected, DRAWITEMSTRUCT& item);

// The vertical gradient image, width by height, from top to bottom colour (an image object;
// the previous one is freed first). Returns its bitmap handle (null on failure).
HBITMAP BuildGradientImage(Colour top, Colour bottom, int width, int height);

// The icon column image, width by height, from the style's columnLeft to columnRight, left
// to right (an image object; the previous one is freed first).
void BuildColumnImage(int width, int height);

}  // namespace ekranix::menuskin
