#pragma once
// The GDI the skin engine paints with: the three drawing primitives every paint uses (fill,
// frame, pen line), each of which makes its brush or pen for that one use and deletes it,
// and a paint's font selection. The owners of the handles are services/scoped_win.h.
// Windows only.
#include <windows.h>

#include "services/scoped_win.h"
#include "menuskin/skin_style.h"

namespace ekranix::menuskin {

// Selects the font into the device context; nothing for no font. Pair it with a
// runtime::ScopedCurrentObject(dc, OBJ_FONT) made before, which puts the first font back.
void SelectFont(HDC dc, FontHandle font);

// Fills the rectangle (right and bottom edges outside) with a solid brush; nothing for
// NO_COLOUR.
void FillSolid(HDC dc, const RECT& rect, Colour colour);
// A one-pixel outline of the rectangle with a solid brush; nothing for NO_COLOUR.
void FrameSolid(HDC dc, const RECT& rect, Colour colour);
// A solid pen line from (x1, y1) to (x2, y2), the end point not painted, with R2_COPYPEN.
// The context's pen, raster operation and current position are as before afterwards.
void PenLine(HDC dc, int x1, int y1, int x2, int y2, Colour colour, int width = 1);

}  // namespace ekranix::menuskin
