#pragma once
// The two screenshot commands and the screen copy under them. Both run as hotkey callbacks
// on the main thread (also inside a menu's or a dialog's loop) and do there only what
// belongs to the press: take folder, format and quality from the settings window's gadgets
// (hidden or not), claim the file's name (an empty file, so that two presses in one second
// get two names, see shot_names.h), copy the screen and hand the picture to the writer
// thread (shot_writer.h), which writes the files in the order of the presses. A shot that
// works says nothing; one that could not be written shows a balloon that says why
// (shot_failures.h), raised on the main thread when the writer is done with it. A shot
// never replaces an earlier file, and a file appears under its name only when whole.
//
// Pixels are the display's physical pixels: every grab runs per-monitor DPI aware, whatever
// awareness the process was given, so a whole-screen shot of a scaled display has the
// primary screen's full resolution. Layered windows are copied too (screen_grab_rules.h).
#include <cstdint>
#include <string>

#include "app/screen_grab_rules.h"
#include "imaging/image_objects.h"
#include "imaging/image_saving.h"
#include "services/file_path.h"

namespace ekranix::app {

// --- The commands (HotkeyCallback) ------------------------------------------------------
// Both put the picture on the clipboard too while the settings window's clipboard box is
// ticked, also when the file cannot be written (its balloon then says the shot is there).
// PrintScreen: the whole primary screen.
void ShootWholeScreen();
// Ctrl+PrintScreen: the visible rectangle of the foreground window.
void ShootActiveWindow();

// At start-up, once the folder box holds the folder: removes what a program ended in the
// middle of a shot left there, the hidden temporary files and the empty names beside them.
void RemoveUnfinishedShots();

// --- The parts they are made of ---------------------------------------------------------
// The last screen copy, of either command: a bottom-up 24-bit DIB section (HBITMAP) of
// width x (height + 1), laid out as the writers' rows with the spare row last in memory
// (its top row), and the picture's size; bitmap 0 when there is none. Each grab lets the
// one before go, a failed grab included: it is deleted when the writer is done with it, or,
// when the writer still has it, kept as the one spare section for a later grab of its size.
struct ScreenGrab {
  std::intptr_t bitmap;
  int width;
  int height;
};
ScreenGrab LastGrab();

// Copies width x height screen pixels from (x, y), with ScreenCopyOperation, straight into
// a section as above, which becomes LastGrab: the last grab's or the spare one when nobody
// else holds it and it has the size, else a new one.
// Returns the bitmap, 0 when nothing could be copied (an empty rectangle included, which
// also lets the spare section go).
std::intptr_t GrabScreenRect(int x, int y, int width, int height);
// The primary screen from its top-left corner, SM_CXSCREEN x SM_CYSCREEN.
std::intptr_t GrabWholeScreen();

// Writes LastGrab here and now, as the writer writes a shot (WriteShotFile): JPEG with
// quality, PNG, and BMP for every other tag. Non-zero when the file was written; 0 when
// there is no grab or nothing was written. With copied given, the grab's rows also go on
// the clipboard (shot_clipboard.h), before the file is written; *copied says whether they did.
int SaveLastGrab(const runtime::FilePath& path, imaging::ImageFormatTag tag, int quality, bool* copied = nullptr);

// Grabs the visible rectangle of the window the user means (window_choice.h: the foreground
// window, or the one in front before the tray menu; WindowShotRect: clipped to its monitor
// when maximized, to the virtual screen always) as LastGrab and writes it here and now with
// the tag and quality as given. 1 when the file was written, 0 when not (nothing is done
// without a foreground window), WINDOW_NOT_SHOWN for a window that is minimized or on no
// monitor, WINDOW_HIDDEN for one that is not visible or is cloaked: then nothing is grabbed
// and no file is made.
constexpr int WINDOW_NOT_SHOWN = -1;
constexpr int WINDOW_HIDDEN = -2;
// With copied given, the grab also goes on the clipboard before the file is written, as for
// SaveLastGrab.
int CaptureActiveWindow(const runtime::FilePath& path, imaging::ImageFormatTag tag, int quality,
                        bool* copied = nullptr);

// The part of a window (HWND) that is seen on screen: the desktop window manager's extended
// frame bounds when it gives them (dwmapi.dll, looked up at each call), GetWindowRect
// otherwise, so that invisible resize borders are left out where a system has them.
// 0 when neither answers.
int VisibleWindowRect(std::intptr_t window, ScreenRect* rect);

}  // namespace ekranix::app
