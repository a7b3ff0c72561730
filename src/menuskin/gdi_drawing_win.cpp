/*
 * Fills, frames and draws lines with GDI objects made for a single call. A colour without a value,
 * or a brush or pen that cannot be made, leaves the context untouched.
 */
#include "menuskin/gdi_drawing_win.h"

namespace ekranix::menuskin {

using runtime::ScopedGdiObject;
using runtime::ScopedSelection;

void SelectFont(HDC dc, FontHandle font) {
  if (font) SelectObject(dc, static_cast<HFONT>(font));
}

void FillSolid(HDC dc, const RECT& rect, Colour colour) {
  if (!HasColour(colour)) return;
  ScopedGdiObject brush(CreateSolidBrush(colour));
  if (brush) FillRect(dc, &rect, static_cast<HBRUSH>(brush.Get()));
}

void FrameSolid(HDC dc, const RECT& rect, Colour colour) {
  if (!HasColour(colour)) return;
  ScopedGdiObject brush(CreateSolidBrush(colour));
  if (brush) FrameRect(dc, &rect, static_cast<HBRUSH>(brush.Get()));
}

void PenLine(HDC dc, int x1, int y1, int x2, int y2, Colour colour, int width) {
  if (!HasColour(colour)) return;
  ScopedGdiObject pen(CreatePen(PS_SOLID, width, colour));
  if (!pen) return;
  // Declared after the pen so that it ends first: a pen must not be deleted while it is selected.
  ScopedSelection selection(dc, pen.Get());
  const int previous_rop = SetROP2(dc, R2_COPYPEN);
  POINT previous_position{};
  MoveToEx(dc, x1, y1, &previous_position);
  LineTo(dc, x2, y2);
  MoveToEx(dc, previous_position.x, previous_position.y, nullptr);
  // SetROP2 gives 0 on failure, which is no mode to restore.
  if (previous_rop) SetROP2(dc, previous_rop);
}

}  // namespace ekranix::menuskin
