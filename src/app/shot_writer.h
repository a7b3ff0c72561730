#pragma once
// The writing of screenshots behind the presses. The main thread grabs the screen at the
// press and hands the picture over with the name it has claimed; one writer thread
// encodes and writes the pictures in the order they were handed over, each into a hidden
// file beside its name (TemporaryShotName) that is moved onto the name when whole. What
// became of each shot comes back to the main thread (a message to a window of this
// module, so also inside a menu's or a dialog's loop), which reports it.
//
// The pictures held (waiting or being written) are bounded: SHOT_QUEUE_PICTURES of them
// and SHOT_QUEUE_BYTES, one picture always. A hand-over beyond that waits for room; no
// shot is ever dropped.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging/image_saving.h"
#include "services/file_path.h"
#include "services/open_file.h"

namespace ekranix::app {

// --- Decisions (portable) ---------------------------------------------------------------
constexpr int SHOT_QUEUE_PICTURES = 4;
constexpr std::uint64_t SHOT_QUEUE_BYTES = 200ull * 1024 * 1024;

// The bytes of a grab of width x height: its rows and the spare row.
std::uint64_t ShotPictureBytes(int width, int height);
// Whether a picture of `bytes` may join `pictures` pictures of `held` bytes.
bool ShotQueueTakes(int pictures, std::uint64_t held, std::uint64_t bytes);

// --- Pictures and orders (Windows) ------------------------------------------------------
// A grab: a bottom-up 24-bit DIB section of width x (height + 1) whose bits are the rows of
// image_saving.h (the picture) and, last in memory, the spare row. Deleted with the last
// holder (any thread).
struct ShotPicture {
  std::intptr_t bitmap;       // HBITMAP
  const unsigned char* rows;  // its bits
  int width;
  int height;
};
using SharedShotPicture = std::shared_ptr<const ShotPicture>;

// What became of one shot, told on the main thread.
struct ShotOutcome {
  runtime::FilePath path;
  bool written;
  runtime::FileWriteError error;  // when not written
  bool copied = false;            // the picture went on the clipboard at the press
};
using ShotOutcomeFunction = void (*)(const ShotOutcome& outcome);

struct ShotOrder {
  SharedShotPicture picture;
  runtime::FilePath path;     // claimed at the press: an empty file of that name exists
  std::intptr_t reservation;  // its open handle (nobody else may open the empty file); the writer closes it
  imaging::ImageFormatTag tag;
  int quality;
  ShotOutcomeFunction report;  // called on the main thread when the shot is done
  bool copied = false;         // the picture went on the clipboard at the press (told back in the outcome)
};

// Main thread, at start-up (or at the first hand-over): the writer thread, which starts the
// PNG compression's helpers for the screen's size, and the window its outcomes come to.
void StartShotWriter();

// Main thread. Starts the writer when it is not running (and the window its outcomes come
// back to), then queues the order, after waiting for room. A writer that cannot be started
// leaves the order to be written here and now.
void HandShotOver(ShotOrder order);

// Main thread, right after HandShotOver: the picture of the order handed over last went on
// the clipboard too, as its outcome is to tell. The copy is made after the hand-over, so
// that the writer has the picture while the main thread puts it on the clipboard.
void MarkLastShotCopied();

// Main thread: waits until every shot handed over is written or timeout_ms have passed, and
// reports the outcomes that came back meanwhile. 1 when none is left.
int FinishShots(int timeout_ms);

// The shots handed over and not yet written (any thread).
int ShotsInHand();

// Writes a picture under path as a shot is written: the hidden temporary file beside it,
// moved onto path when whole (replacing what is there). 1 when written; otherwise 0,
// nothing under either name that was not there before, and *error says why.
int WriteShotFile(const ShotPicture& picture, const runtime::FilePath& path, imaging::ImageFormatTag tag,
                  int quality, runtime::FileWriteError* error);

}  // namespace ekranix::app
