#pragma once
// What the window layer's own modules share (windows, gadgets, fonts, the event wait).
// Not for use outside src/windowing: window_objects.h is the layer's contract.
#include <windows.h>

#include "windowing/event_state.h"

namespace ekranix::runtime {

// The calling thread's event state.
EventState& ThreadEventState();

// A length in pixels at 96 DPI, scaled to the system DPI.
int ScaleForDpi(int pixels);
// The system DPI, which windows are made at (fixed for the life of the process).
int SystemWindowDpi();
// The DPI a window object's window is laid out at (the system DPI until the window's
// monitor says otherwise); the system DPI for any other window.
int WindowDpi(HWND window);
// The font to use in a window at a DPI for a font meant for the system DPI (null: the
// default GUI font): the font itself at the system DPI, else one made with its height scaled,
// kept with the font objects and deleted with them.
HFONT FontForDpi(HFONT font, int dpi);
// Places every gadget of the window again for the DPI and gives each its font at that DPI.
void LayOutGadgetsForDpi(HWND window, int dpi);
// The display's vertical pixels per inch, read from a display device context.
int DisplayPixelsPerInch();

// The number of the window object that the window, or its nearest parent, belongs to; -1 if none.
int WindowNumberOfHandle(HWND window);
// The Tab accelerators of a window object's window, nullptr for any other window.
HACCEL WindowAccelerators(HWND window);

// Offers a message about a control to its gadget's kind. True when the kind took it, with
// *result as the message's answer.
bool OfferToGadget(HWND control, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
// Moves the keyboard focus to the next (or previous) tab stop among the window's gadgets.
void MoveFocusToTabStop(HWND window, bool forward);

}  // namespace ekranix::runtime
