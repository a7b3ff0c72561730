#pragma once
// Painting beyond one item's rectangle: the frame of a popup menu window in the style's
// colours (with its joint to a menu-bar item above or below it), and the menu-bar strip.
// Windows only; called from item painting inside the system's modal menu loop.
#include <windows.h>

namespace ekranix::menuskin {

// Paints the popup window's frame when the pair (item's menu, item action) differs from the
// last one seen, unless the action is ODA_SELECT; the pair is remembered either way. So a
// frame is painted once when a menu starts drawing its items and again whenever the kind of
// paint changes, never for a mere change of selection.
void PaintFrameWhenPaintKindChanges(HWND window, const DRAWITEMSTRUCT& item);

// The frame of the popup window that item.hDC draws on: an outer line in windowFrame, two
// inner rings in back, a 2-pixel line in columnLeft down the inner left edge, and the joint
// to the item of window's menu bar that opened it. At a menu DPI other than 96 the lines
// are as many pixels wide as ScaleToDpi makes them. Nothing when the context has no window
// or belongs to `window` itself. Returns 0.
int PaintMenuWindowFrame(HWND window, const DRAWITEMSTRUCT& item);

// Asks the system not to round the corners of the popup window that item.hDC draws on
// (Windows 11 rounds popup menus, which would clip the painted square frame), once per
// popup window. Nothing where the system has no such setting, for a context without a
// window or one that belongs to `window` itself. Menus drawn by the system keep its corners.
void SquarePopupCorners(HWND window, const DRAWITEMSTRUCT& item);

// The background of window's menu bar in barBack and the texts of all its items, on
// item.hDC. Nothing for a non-window, a window without a menu bar or an empty bar. Returns 0.
int PaintMenuBarStrip(HWND window, const DRAWITEMSTRUCT& item);

// Forgets the last (menu, action) pair, so that the next paint of any menu paints its frame.
// Called when a menu opens (WM_INITMENU): an opening whose items are painted with the pair
// the last opening ended on would otherwise keep the system's border.
void ForgetLastFrame();

}  // namespace ekranix::menuskin
