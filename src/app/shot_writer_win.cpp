#include "app/shot_writer.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "app/shot_names.h"
#include "imaging/helper_threads.h"
#include "imaging/jpeg_encoder.h"
#include "imaging/parallel_deflate.h"
#include "services/background_thread.h"
#include "services/thread_sync.h"

namespace ekranix::app {

namespace {

// The writer's stack: the encoders keep their large buffers on the heap.
constexpr std::size_t kWriterStack = 256 * 1024;
constexpr UINT kOutcomeMessage = WM_APP + 1;
// A name held open by another program is tried again every 10 ms for 3 s.
constexpr int kMoveAttempts = 300;
constexpr DWORD kMoveRetryMs = 10;
constexpr wchar_t kWindowClass[] = L"EkranixShotOutcomes";

struct Finished {
  ShotOutcome outcome;
  ShotOutcomeFunction report;
  std::uint64_t number;  // the order's number among the hand-overs
};

// What the main thread and the writer share, under lock. Made once and never freed: the
// writer waits on it until the process ends.
struct Shared {
  runtime::ThreadLock lock;
  runtime::ThreadCondition work;  // an order came
  runtime::ThreadCondition room;  // an order was written
  std::deque<ShotOrder> orders;  // the front one is being written while `writing`
  std::deque<std::uint64_t> numbers;  // each order's number among the hand-overs
  std::uint64_t handedOver = 0;       // the number of the last order handed over
  int held = 0;                  // orders handed over and not yet written
  std::uint64_t heldBytes = 0;
  std::vector<Finished> finished;  // outcomes not yet reported
  HWND window = nullptr;           // where the writer tells that outcomes wait
};

struct ShotWriterState {
  Shared* shared = nullptr;
  bool writerRunning = false;
  bool started = false;  // tried to start (once)
};
ShotWriterState state;

std::uint64_t BytesOf(const ShotOrder& order) {
  return order.picture ? ShotPictureBytes(order.picture->width, order.picture->height) : 0;
}

void CloseReservation(HANDLE reservation) {
  if (reservation && reservation != INVALID_HANDLE_VALUE) CloseHandle(reservation);
}

// Moves the whole file onto its name. Another program that has the empty name open at that
// moment (a folder watcher, a virus scanner looking at the new file) keeps it from being
// replaced: that is tried again for a while.
bool MoveOntoName(const runtime::FilePath& temporary, const runtime::FilePath& path) {
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    const DWORD error = GetLastError();
    if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED && error != ERROR_LOCK_VIOLATION) ||
        attempt == kMoveAttempts)
      return false;
    Sleep(kMoveRetryMs);
    SetLastError(error);
  }
}

// WriteShotFile, closing the handle that holds the claimed name (if any) just before the
// whole file is moved onto it, or at the end of a failure.
int WriteAndRelease(const ShotPicture& picture, const runtime::FilePath& path, imaging::ImageFormatTag tag,
                    int quality, runtime::FileWriteError* error, HANDLE reservation) {
  const runtime::FilePath temporary = TemporaryShotName(path);
  runtime::SetNewFilesHidden(true);
  const int written =
      imaging::WriteShotRows(temporary.c_str(), tag, picture.rows, picture.width, picture.height, quality);
  runtime::SetNewFilesHidden(false);
  if (!written) {
    *error = runtime::LastFileWriteError();
    if (*error == runtime::FILE_WRITE_OK) *error = runtime::FILE_WRITE_FAILED;
    DeleteFileW(temporary.c_str());  // the one made at the press, when the writer never opened it
    CloseReservation(reservation);
    return 0;
  }
  CloseReservation(reservation);
  // Shown before it takes the name: the whole file appears under its name at once, with its
  // final attributes, and a folder watcher that passes over hidden files does not miss it.
  const DWORD made = GetFileAttributesW(temporary.c_str());
  const bool shown = made != INVALID_FILE_ATTRIBUTES &&
                     SetFileAttributesW(temporary.c_str(), made & ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN)) != FALSE;
  if (!MoveOntoName(temporary, path)) {
    *error = runtime::FileWriteErrorOfWindowsCode(GetLastError());
    if (*error == runtime::FILE_WRITE_OK) *error = runtime::FILE_WRITE_FAILED;
    DeleteFileW(temporary.c_str());
    return 0;
  }
  if (!shown) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN))
      SetFileAttributesW(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
  }
  return 1;
}

// Writes one order: the file under its claimed name, or nothing (the empty name removed).
ShotOutcome WriteOrder(ShotOrder& order) {
  ShotOutcome outcome{order.path, false, runtime::FILE_WRITE_FAILED};  // copied: told by the caller
  runtime::FileWriteError error = runtime::FILE_WRITE_FAILED;
  const auto reservation = reinterpret_cast<HANDLE>(order.reservation);
  bool written = false;
  if (order.picture)
    written = WriteAndRelease(*order.picture, order.path, order.tag, order.quality, &error, reservation) != 0;
  else
    CloseReservation(reservation);
  if (!written) DeleteFileW(order.path.c_str());
  order.reservation = 0;
  order.picture.reset();  // the grab goes now, unless the main thread keeps it as the last grab
  outcome.written = written;
  outcome.error = written ? runtime::FILE_WRITE_OK : error;
  return outcome;
}

void RunWriter(void* context) {
  Shared& shared = *static_cast<Shared*>(context);
  // The encoders' helpers for a whole-screen PNG or JPEG, started here once rather than at a press.
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  const int png_workers =
      imaging::DefaultDeflateWorkers(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
  imaging::StartHelperThreads(std::max(png_workers, imaging::DefaultJpegWorkers(width, height)) - 1);
  std::unique_lock<runtime::ThreadLock> hold(shared.lock);
  for (;;) {
    shared.work.wait(hold, [&] { return !shared.orders.empty(); });
    ShotOrder& order = shared.orders.front();
    const ShotOutcomeFunction report = order.report;
    const std::uint64_t bytes = BytesOf(order);
    hold.unlock();
    ShotOutcome outcome = WriteOrder(order);
    hold.lock();
    outcome.copied = order.copied;  // the main thread may have marked it meanwhile
    shared.finished.push_back({outcome, report, shared.numbers.front()});
    shared.orders.pop_front();
    shared.numbers.pop_front();
    --shared.held;
    shared.heldBytes -= bytes;
    const HWND window = shared.window;
    shared.room.notify_all();
    hold.unlock();
    if (window) PostMessageW(window, kOutcomeMessage, 0, 0);
    hold.lock();
  }
}

// Reports, on the main thread, the outcomes that came back.
void ReportFinished() {
  if (!state.shared) return;
  std::vector<Finished> finished;
  {
    std::lock_guard<runtime::ThreadLock> hold(state.shared->lock);
    finished.swap(state.shared->finished);
  }
  for (const Finished& done : finished)
    if (done.report) done.report(done.outcome);
}

LRESULT CALLBACK OutcomeWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kOutcomeMessage) {
    ReportFinished();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND MakeOutcomeWindow() {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = OutcomeWindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kWindowClass;
  RegisterClassW(&window_class);  // fails harmlessly when registered already
  return CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, window_class.hInstance, nullptr);
}

}  // namespace

void StartShotWriter() {
  if (state.started) return;
  state.started = true;
  state.shared = new Shared;
  state.shared->window = MakeOutcomeWindow();
  state.writerRunning = runtime::StartBackgroundThread(RunWriter, state.shared, kWriterStack);
}

int WriteShotFile(const ShotPicture& picture, const runtime::FilePath& path, imaging::ImageFormatTag tag,
                  int quality, runtime::FileWriteError* error) {
  return WriteAndRelease(picture, path, tag, quality, error, nullptr);
}

void HandShotOver(ShotOrder order) {
  StartShotWriter();
  if (!state.writerRunning) {
    ShotOutcome outcome = WriteOrder(order);
    outcome.copied = order.copied;
    if (!state.shared || !state.shared->window) {
      if (order.report) order.report(outcome);
      return;
    }
    // Told through the window like the writer's outcomes, after MarkLastShotCopied.
    std::lock_guard<runtime::ThreadLock> hold(state.shared->lock);
    state.shared->finished.push_back({outcome, order.report, ++state.shared->handedOver});
    PostMessageW(state.shared->window, kOutcomeMessage, 0, 0);
    return;
  }
  Shared& shared = *state.shared;
  const std::uint64_t bytes = BytesOf(order);
  {
    std::unique_lock<runtime::ThreadLock> hold(shared.lock);
    shared.room.wait(hold, [&] { return ShotQueueTakes(shared.held, shared.heldBytes, bytes); });
    ++shared.held;
    shared.heldBytes += bytes;
    shared.orders.push_back(std::move(order));
    shared.numbers.push_back(++shared.handedOver);
    shared.work.notify_one();
  }
}

void MarkLastShotCopied() {
  if (!state.shared) return;
  Shared& shared = *state.shared;
  std::lock_guard<runtime::ThreadLock> hold(shared.lock);
  if (!shared.numbers.empty() && shared.numbers.back() == shared.handedOver) {
    shared.orders.back().copied = true;
    return;
  }
  // Written already: its outcome waits to be told (on this thread, so not yet told).
  for (Finished& done : shared.finished)
    if (done.number == shared.handedOver) done.outcome.copied = true;
}

int FinishShots(int timeout_ms) {
  if (!state.shared) return 1;
  bool done = false;
  {
    std::unique_lock<runtime::ThreadLock> hold(state.shared->lock);
    done = state.shared->room.wait_for(hold, std::chrono::milliseconds(timeout_ms),
                                       [&] { return state.shared->held == 0; });
  }
  ReportFinished();
  return done ? 1 : 0;
}

int ShotsInHand() {
  if (!state.shared) return 0;
  std::lock_guard<runtime::ThreadLock> hold(state.shared->lock);
  return state.shared->held;
}

}  // namespace ekranix::app
