#pragma once
// A shot that could not be written says so in a balloon beside the tray icon: which folder
// or file, and why, as far as the system told. The tooltip then says it too, after the
// program's name, until the next shot that is written whole puts the plain name back: the
// balloon is missed when the user turned the program's notifications off, or when Focus
// Assist holds them (full-screen games and films, just when PrintScreen is pressed).
//
// While the failure stands, the tray icon also carries a mark: a red disc with a white ring
// in its bottom-right corner, the badge every Windows user reads as "something is wrong".
//
// The texts are UTF-16 made from the path, so every letter of a folder (截图) shows. The
// balloon's lines are kept short (a long path is shortened in its middle) so that a shell that
// draws a balloon on one line (Wine) shows it whole, and Windows wraps them.
//
// The same failure again (the same cause in the same folder) while its balloon is still up
// raises no second balloon: holding PrintScreen into a missing folder shows one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/open_file.h"

namespace ekranix::app {

enum ShotFailureKind : int {
  SHOT_FAILURE_MISSING_FOLDER = 1,
  SHOT_FAILURE_ACCESS_DENIED = 2,
  SHOT_FAILURE_DISK_FULL = 3,
  SHOT_FAILURE_NAMES_TAKEN = 4,      // every numbered name of this second exists
  SHOT_FAILURE_WINDOW_NOT_SHOWN = 5, // the foreground window is minimized or off every monitor
  SHOT_FAILURE_NOT_WRITTEN = 6,      // any other cause
  SHOT_FAILURE_WINDOW_HIDDEN = 7,    // the window is not visible or is cloaked
};

struct ShotFailure {
  ShotFailureKind kind;
  std::u16string path;  // the file that was to be written, or the folder text; for a window, its title
  bool onClipboard = false;  // the picture went on the clipboard all the same
};

struct ShotFailureText {
  std::u16string title;
  std::u16string text;
  int balloonKind;  // runtime::TRAY_BALLOON_...
};

// The longest path a balloon names whole; a longer one keeps its start and its end.
constexpr std::size_t SHOT_FAILURE_PATH_CHARS = 40;

// --- Decisions (portable) ---------------------------------------------------------------
// The kind for a writer's cause; FILE_WRITE_OK (a failure that is no file's) gives
// SHOT_FAILURE_NOT_WRITTEN.
ShotFailureKind ShotFailureOfWriteError(runtime::FileWriteError error);
// The folder of a file's path: up to and with its last '\' or '/'; the whole text when it
// has none.
std::u16string ShotFolderOfPath(const std::u16string& path);
// The path as a balloon names it: whole up to max_chars characters; a longer one keeps its
// root (C:\) and as many of its last characters as fit after "…" (C:\…\shots\截图\). A
// surrogate pair is never split.
std::u16string ShortenedPath(const std::u16string& path, std::size_t max_chars);
// The balloon's title and text; a shot on the clipboard is said so at the end of the text
// (SHOT_ON_CLIPBOARD_CLAUSE): it is not lost.
constexpr char16_t SHOT_ON_CLIPBOARD_CLAUSE[] = u" Снимок скопирован в буфер обмена.";
ShotFailureText ShotFailureMessage(const ShotFailure& failure);
// The tooltip while the failure stands: the program's name (ASCII), a dash, and in a few
// words that the last shot was not saved and why ("Ekranix v1.0 — снимок не сохранён: нет
// папки"). No path: a tooltip has room for few characters.
std::u16string ShotFailureTip(const ShotFailure& failure, const char* program_name);
// The mark's colour at pixel (x, y) of a square icon of `size` pixels, as 0xAARRGGBB; 0 for a
// pixel the mark leaves as it is. At 16 pixels: a red disc of 6 pixels across with a white
// ring of 1 pixel, in the corner; it grows with the icon.
std::uint32_t ShotFailureMarkColour(int x, int y, int size);
// Whether two failures are the same one: the same kind in the same folder (a second shot's
// file has another name, the folder is what the user has to change).
bool IsSameShotFailure(const ShotFailure& a, const ShotFailure& b);

// --- Reporting (Windows) ----------------------------------------------------------------
// Shows the failure's balloon on the program's tray icon, unless it is the same failure as
// the last one shown and that balloon is still up, and puts the failure into the tooltip and
// the mark on the icon.
// Non-zero when a balloon was shown.
int ReportShotFailure(const ShotFailure& failure);
// A shot was written whole: the tooltip is the program's name again and the mark goes.
void ReportShotSaved();

}  // namespace ekranix::app
