#pragma once
// What the window layer's own modules share (windows, gadgets, fonts, the event wait).
// Not for use outside src/runtime: window_objects.h is the layer's contract.
#include <windows.h>

#include "runtime/event_state.h"

namespace ekranix::runtime {

// The calling thread's event state.
EventState& ThreadEventState();

// A length in pixels at 96 DPI, scaled to the system DPI.
int ScaleForDpi(int pixels);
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
