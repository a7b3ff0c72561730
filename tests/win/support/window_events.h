#pragma once
// Reading the window layer's event wait from a test without blocking for ever: every wait
// here is bounded by a thread timer, whose WM_TIMER ends the collection.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace ekranix::testing {

// One result of WaitEvent with the fields read right after it.
struct SeenEvent {
  int kind = 0;
  int object = 0;
  int type = 0;
  int window = 0;
  std::uintptr_t wparam = 0;
};

// Collects events until done(event) is true (that event included) or the time is up; returns
// whether done was reached.
bool CollectEventsUntil(const std::function<bool(const SeenEvent&)>& done, std::vector<SeenEvent>* seen,
                        DWORD timeout_ms = 5000);

// Posts a marker message to the window (to the thread when window is nullptr) and returns
// every event up to it, without it. Events already queued and messages already posted come
// first, so this is "everything that was waiting".
// *complete, when given, tells whether the marker arrived in time.
std::vector<SeenEvent> EventsUntilMarker(HWND window, bool* complete = nullptr, DWORD timeout_ms = 5000);

// How many of the events have this kind (and, when object >= 0, this object number).
int CountEvents(const std::vector<SeenEvent>& events, int kind, int object = -1);

// Real input. KeyPressInputs are the inputs of a key press: the keys down in order (the last
// one `repeats` times, as the keyboard's auto-repeat sends a held key), then up in reverse
// order. PressKeys sends those of one press in one SendInput call (it reaches the foreground
// window's focus). ClickScreen moves the X pointer to a screen point and clicks the left
// button there (xdotool).
std::vector<INPUT> KeyPressInputs(const std::vector<WORD>& keys, int repeats = 1);
bool PressKeys(const std::vector<WORD>& keys);
bool ClickScreen(POINT point);
// The centre of a window's rectangle moved by (dx, dy), in screen coordinates.
POINT ScreenPointIn(HWND window, int dx = 0, int dy = 0);
// The rectangle of `child` in the client coordinates of `parent`.
RECT ChildRectIn(HWND parent, HWND child);

}  // namespace ekranix::testing
