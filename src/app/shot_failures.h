#pragma once
// A shot that could not be written says so in a balloon beside the tray icon: which folder
// or file, and why, as far as the system told. A shot that works says nothing.
//
// The same failure again (the same cause in the same folder) while its balloon is still up
// raises no second balloon: holding PrintScreen into a missing folder shows one.
#include <string>

#include "runtime/open_file.h"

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
  std::string path;  // the file that was to be written, or the folder text; for a window, its title
};

struct ShotFailureText {
  std::string title;
  std::string text;
  int balloonKind;  // runtime::TRAY_BALLOON_...
};

// --- Decisions (portable) ---------------------------------------------------------------
// The kind for a writer's cause; FILE_WRITE_OK (a failure that is no file's) gives
// SHOT_FAILURE_NOT_WRITTEN.
ShotFailureKind ShotFailureOfWriteError(runtime::FileWriteError error);
// The folder of a file's path: up to and with its last '\' or '/'; the whole text when it
// has none.
std::string ShotFolderOfPath(const std::string& path);
// The balloon's title and text, in the program's text.
ShotFailureText ShotFailureMessage(const ShotFailure& failure);
// Whether two failures are the same one: the same kind in the same folder (a second shot's
// file has another name, the folder is what the user has to change).
bool IsSameShotFailure(const ShotFailure& a, const ShotFailure& b);

// --- Reporting (Windows) ----------------------------------------------------------------
// Shows the failure's balloon on the program's tray icon, unless it is the same failure as
// the last one shown and that balloon is still up. Non-zero when a balloon was shown.
int ReportShotFailure(const ShotFailure& failure);

}  // namespace ekranix::app
