#include "app/screenshots.h"

#include <windows.h>

#include <atomic>
#include <utility>

#include "app/screen_grab_rules.h"
#include "app/settings_window.h"
#include "app/shot_clipboard.h"
#include "app/shot_failures.h"
#include "app/shot_names.h"
#include "app/shot_writer.h"
#include "app/tray_menu.h"
#include "app/window_choice.h"
#include "imaging/helper_threads.h"
#include "services/scoped_win.h"
#include "services/system_libraries_win.h"
#include "services/dates.h"
#include "services/open_file.h"
#include "services/wide_text.h"
#include "windowing/window_objects.h"

namespace ekranix::app {

namespace {

// The last grab's picture, kept until the next grab; the writer shares it while it writes
// the shot, so keeping it costs no copy. A press while the writer still has the last grab
// keeps that one as the spare: once written, its section takes a later press's copy, which
// then goes into pages that are in memory already, as a press's copy does when no file is
// being written.
struct ScreenshotState {
  SharedShotPicture lastGrab;
  SharedShotPicture spareGrab;
};
ScreenshotState state;

// DwmGetWindowAttribute's DWMWA_EXTENDED_FRAME_BOUNDS (Windows Vista and later).
constexpr DWORD EXTENDED_FRAME_BOUNDS = 9;
using DwmGetWindowAttributeFunction = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);

bool DwmFrameBounds(HWND window, RECT* rect) {
  const runtime::ScopedLibrary dwm(runtime::LoadSystemLibrary(L"dwmapi.dll"));
  const auto get_attribute = runtime::FindFunction<DwmGetWindowAttributeFunction>(dwm.Get(), "DwmGetWindowAttribute");
  if (!get_attribute) return false;
  RECT bounds{};
  if (get_attribute(window, EXTENDED_FRAME_BOUNDS, &bounds, sizeof bounds) != S_OK) return false;
  if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return false;
  *rect = bounds;
  return true;
}

// Physical pixels for one grab, whatever DPI awareness the process runs with: this thread
// is made per-monitor aware for the scope's life where the system has thread contexts;
// older systems get the process made aware, for good (DpiStepsForGrab).
class PhysicalPixelsScope {
 public:
  PhysicalPixelsScope() {
    using SetThreadContext = HANDLE(WINAPI*)(HANDLE);
    using SetProcessAwareness = HRESULT(WINAPI*)(int);
    using SetProcessAware = BOOL(WINAPI*)();
    const HMODULE user = GetModuleHandleW(L"user32.dll");
    if (!user) return;
    set_thread_ = runtime::FindFunction<SetThreadContext>(user, "SetThreadDpiAwarenessContext");
    const auto set_process_aware = runtime::FindFunction<SetProcessAware>(user, "SetProcessDPIAware");
    runtime::ScopedLibrary shcore;
    SetProcessAwareness set_process_awareness = nullptr;
    if (!set_thread_) {
      shcore.Reset(runtime::LoadSystemLibrary(L"shcore.dll"));
      set_process_awareness = runtime::FindFunction<SetProcessAwareness>(shcore.Get(), "SetProcessDpiAwareness");
    }
    const DpiFunctions system{set_thread_ != nullptr, set_process_awareness != nullptr, set_process_aware != nullptr};
    for (const DpiStep step : DpiStepsForGrab(system)) {
      bool done = false;
      switch (step) {
        case DPI_THREAD_PER_MONITOR_V2:  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
          done = (previous_ = set_thread_(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)))) != nullptr;
          break;
        case DPI_THREAD_PER_MONITOR:  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE
          done = (previous_ = set_thread_(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3)))) != nullptr;
          break;
        case DPI_PROCESS_PER_MONITOR:  // PROCESS_PER_MONITOR_DPI_AWARE
          done = set_process_awareness(2) == S_OK;
          break;
        case DPI_PROCESS_SYSTEM:
          done = set_process_aware() != FALSE;
          break;
      }
      if (done) break;
    }
  }
  ~PhysicalPixelsScope() {
    if (previous_) set_thread_(previous_);
  }
  PhysicalPixelsScope(const PhysicalPixelsScope&) = delete;
  PhysicalPixelsScope& operator=(const PhysicalPixelsScope&) = delete;

 private:
  HANDLE(WINAPI* set_thread_)(HANDLE) = nullptr;
  HANDLE previous_ = nullptr;  // the thread's context before, put back at the end
};

RECT AsRect(const ScreenRect& rect) { return RECT{rect.left, rect.top, rect.right, rect.bottom}; }
ScreenRect AsScreenRect(const RECT& rect) { return ScreenRect{rect.left, rect.top, rect.right, rect.bottom}; }

// Where a window lies among the monitors, as WindowShotRect takes it.
bool PlacementOfWindow(HWND window, WindowPlacement* placement) {
  ScreenRect visible{};
  if (!VisibleWindowRect(reinterpret_cast<std::intptr_t>(window), &visible)) return false;
  placement->window = visible;
  placement->minimized = IsIconic(window) != FALSE;
  placement->maximized = IsZoomed(window) != FALSE;
  const RECT rect = AsRect(visible);
  const HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTONULL);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  placement->onAMonitor = monitor && GetMonitorInfoW(monitor, &info);
  placement->monitor = placement->onAMonitor ? AsScreenRect(info.rcMonitor) : ScreenRect{0, 0, 0, 0};
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  placement->virtualScreen =
      ScreenRect{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  return true;
}

std::u16string WindowTitle(HWND window) {
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  return runtime::Utf16FromPath(title);
}

ShotFormat FormatFromGadgets() {
  return ShotFormatFromOptions(runtime::ReadGadgetState(GADGET_BMP), runtime::ReadGadgetState(GADGET_JPEG),
                               runtime::ReadGadgetState(GADGET_PNG));
}

int QualityFromGadget() { return ShotQualityFromSpin(runtime::ReadGadgetState(GADGET_QUALITY)); }

bool CopyWanted() { return runtime::ReadGadgetState(GADGET_CLIPBOARD) == 1; }

// A shot's own rows on the clipboard (the picture's rows, the spare row left out), owned
// by window 0.
bool CopyToClipboard(const ShotPicture& picture) {
  return CopyShotRowsToClipboard(runtime::WindowObjectHandle(SETTINGS_WINDOW), picture.rows, picture.width,
                                 picture.height);
}

void DeletePicture(ShotPicture* picture) {
  if (picture->bitmap) DeleteObject(reinterpret_cast<HBITMAP>(picture->bitmap));
  delete picture;
}

// A bottom-up 24-bit DIB section of width x (height + spare rows), or nullptr.
SharedShotPicture NewPicture(HDC display, int width, int height) {
  BITMAPINFO layout{};
  layout.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  layout.bmiHeader.biWidth = width;
  layout.bmiHeader.biHeight = height + imaging::ROW_BUFFER_SPARE_ROWS;  // positive: bottom-up
  layout.bmiHeader.biPlanes = 1;
  layout.bmiHeader.biBitCount = 24;
  layout.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  runtime::ScopedGdiObject section(CreateDIBSection(display, &layout, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!section || !bits) return nullptr;
  auto* picture = new ShotPicture{reinterpret_cast<std::intptr_t>(section.Release()),
                                  static_cast<const unsigned char*>(bits), width, height};
  return SharedShotPicture(picture, DeletePicture);
}

bool HasSize(const SharedShotPicture& picture, int width, int height) {
  return picture && picture->width == width && picture->height == height;
}

// A kept section when a grab of the same size may go into it: nobody else holds it any
// more (the writer has written it, the clipboard keeps a copy of its own). Its pages are in
// memory already, which makes the copy a quarter faster than into a new section.
SharedShotPicture ReusablePicture(SharedShotPicture* kept, int width, int height) {
  if (!HasSize(*kept, width, height) || kept->use_count() != 1) return nullptr;
  std::atomic_thread_fence(std::memory_order_acquire);  // the writer's reads of it are over
  return std::move(*kept);
}

// The section a grab of width x height goes into: the last grab's or the spare's when one
// is free, else a new one. The last grab is given up; while the writer still has it, it
// becomes the spare in place of one that could not take this grab. Nothing to copy lets
// both go.
SharedShotPicture PictureForGrab(HDC display, int width, int height) {
  if (width <= 0 || height <= 0) {
    state.lastGrab.reset();
    state.spareGrab.reset();
    return nullptr;
  }
  SharedShotPicture picture = ReusablePicture(&state.lastGrab, width, height);
  if (!picture) picture = ReusablePicture(&state.spareGrab, width, height);
  if (state.lastGrab && state.lastGrab.use_count() > 1 && !HasSize(state.spareGrab, width, height))
    state.spareGrab = std::move(state.lastGrab);
  state.lastGrab.reset();
  return picture ? picture : NewPicture(display, width, height);
}

// A copy of the screen's rectangle straight into the rows the writers take: a bottom-up
// 24-bit DIB section one row taller than the picture, the screen blitted below its top
// row, which is last in memory and so the spare row after the picture's rows. The last
// grab is given up (PictureForGrab).
SharedShotPicture GrabPicture(int x, int y, int width, int height) {
  const PhysicalPixelsScope physical_pixels;
  const DWORD operation = ScreenCopyOperation(GetSystemMetrics(SM_REMOTESESSION) != 0);
  runtime::ScopedCreatedDC display(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
  if (!display) {
    state.lastGrab.reset();
    return nullptr;
  }
  runtime::ScopedCreatedDC memory(CreateCompatibleDC(display.Get()));
  SharedShotPicture picture = PictureForGrab(display.Get(), width, height);
  if (!memory || !picture) return nullptr;
  {
    runtime::ScopedSelection selection(memory.Get(), reinterpret_cast<HBITMAP>(picture->bitmap));
    // A copy that failed (the desktop switched away, for one) is no picture of the screen.
    if (!selection ||
        !BitBlt(memory.Get(), 0, imaging::ROW_BUFFER_SPARE_ROWS, width, height, display.Get(), x, y, operation))
      return nullptr;
  }
  GdiFlush();  // the bits are whole before another thread reads them
  return picture;
}

// The visible rectangle of the window the user means (window_choice.h), as WindowShotRect
// has it. 0 without a window (or its rectangle), WINDOW_HIDDEN for one not visible or
// cloaked, WINDOW_NOT_SHOWN for one minimized or on no monitor.
int ActiveWindowRect(ScreenRect* rect) {
  const WindowToShoot target = WindowTheUserMeans();
  if (target.choice == WindowChoice::Nothing) return 0;
  if (target.choice == WindowChoice::CannotShoot) return WINDOW_HIDDEN;
  const auto window = reinterpret_cast<HWND>(target.window);
  const PhysicalPixelsScope physical_pixels;
  WindowPlacement placement{};
  if (!PlacementOfWindow(window, &placement)) return 0;
  if (!WindowShotRect(placement, rect)) return WINDOW_NOT_SHOWN;
  return 1;
}

// Claiming a shot's name: the file made empty, only if no file or folder of that name is
// there, and held open so that nothing reads it before the whole picture is moved onto it.
struct NameClaimContext {
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD error = 0;
};

NameClaim ClaimName(const runtime::FilePath& path, void* context) {
  auto& claim = *static_cast<NameClaimContext*>(context);
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    claim.handle = file;
    return NameClaim::Claimed;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
      GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
    return NameClaim::Taken;
  claim.error = error;
  return NameClaim::Failed;
}

// The hidden file the writer writes into, made at the press beside the claimed name, so
// that a program ended before the writer came leaves a pair the next start recognises.
void MakeTemporaryFile(const runtime::FilePath& path) {
  const HANDLE file = CreateFileW(TemporaryShotName(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

void ReportShotOutcome(const ShotOutcome& outcome) {
  if (!outcome.written)
    ReportShotFailure({ShotFailureOfWriteError(outcome.error), runtime::Utf16FromPath(outcome.path), outcome.copied});
  else
    ReportShotSaved();
}

// A shot's name claimed at the press, with the handle that holds it; gives an empty path
// and *failure, for the caller to report, when none could be claimed.
runtime::FilePath ClaimShotName(const ShotFormat& format, HANDLE* reservation, ShotFailure* failure) {
  NameClaimContext claim;
  runtime::FilePath failed;
  const runtime::FilePath path =
      ClaimFirstFreeShotName(runtime::ReadGadgetWideText(GADGET_FOLDER), runtime::FormatDateText(SHOT_TIME_MASK, runtime::CurrentDate()),
                             format.extension, ClaimName, &claim, &failed);
  if (path.empty()) {
    if (failed.empty())  // every numbered form of the name is taken
      *failure = {SHOT_FAILURE_NAMES_TAKEN, runtime::Utf16FromPath(runtime::ReadGadgetWideText(GADGET_FOLDER))};
    else
      *failure = {ShotFailureOfWriteError(runtime::FileWriteErrorOfWindowsCode(claim.error)),
                  runtime::Utf16FromPath(failed)};
  }
  *reservation = claim.handle;
  return path;
}

// The grab of a claimed name handed to the writer, then, when the clipboard box is
// ticked, put on the clipboard while the writer already has it; without a picture the
// name is let go.
void HandOver(SharedShotPicture picture, const runtime::FilePath& path, HANDLE reservation, const ShotFormat& format) {
  if (!picture) {  // nothing could be copied from the screen
    CloseHandle(reservation);
    DeleteFileW(path.c_str());
    ReportShotFailure({SHOT_FAILURE_NOT_WRITTEN, runtime::Utf16FromPath(path)});
    return;
  }
  MakeTemporaryFile(path);
  const bool copy = CopyWanted();
  HandShotOver(ShotOrder{picture, path, reinterpret_cast<std::intptr_t>(reservation), format.tag, QualityFromGadget(),
                         ReportShotOutcome});
  if (copy && CopyToClipboard(*picture)) MarkLastShotCopied();
}

}  // namespace

ScreenGrab LastGrab() {
  if (!state.lastGrab) return ScreenGrab{0, 0, 0};
  return ScreenGrab{state.lastGrab->bitmap, state.lastGrab->width, state.lastGrab->height};
}

std::intptr_t GrabScreenRect(int x, int y, int width, int height) {
  // A failed grab leaves no old picture to be saved.
  state.lastGrab = GrabPicture(x, y, width, height);
  return LastGrab().bitmap;
}

std::intptr_t GrabWholeScreen() {
  const PhysicalPixelsScope physical_pixels;  // the sizes too are read in physical pixels
  return GrabScreenRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

int SaveLastGrab(const runtime::FilePath& path, imaging::ImageFormatTag tag, int quality, bool* copied) {
  if (!state.lastGrab) return 0;
  if (copied) *copied = CopyToClipboard(*state.lastGrab);
  runtime::FileWriteError error = runtime::FILE_WRITE_OK;
  return WriteShotFile(*state.lastGrab, path, tag, quality, &error);
}

int VisibleWindowRect(std::intptr_t window, ScreenRect* rect) {
  const auto handle = reinterpret_cast<HWND>(window);
  RECT found{};
  if (!handle || !rect) return 0;
  if (!DwmFrameBounds(handle, &found) && !GetWindowRect(handle, &found)) return 0;
  *rect = ScreenRect{found.left, found.top, found.right, found.bottom};
  return 1;
}

int CaptureActiveWindow(const runtime::FilePath& path, imaging::ImageFormatTag tag, int quality, bool* copied) {
  ScreenRect rect{};
  const int found = ActiveWindowRect(&rect);
  if (found != 1) return found;
  if (!GrabScreenRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top)) return 0;
  if (copied) *copied = CopyToClipboard(*state.lastGrab);
  runtime::FileWriteError error = runtime::FILE_WRITE_OK;
  return WriteShotFile(*state.lastGrab, path, tag, quality, &error);
}

void RemoveUnfinishedShots() {
  const runtime::FilePath folder = runtime::ReadGadgetWideText(GADGET_FOLDER);
  const std::size_t separator = folder.find_last_of(L"\\/");
  const runtime::FilePath directory = separator == runtime::FilePath::npos ? runtime::FilePath() : folder.substr(0, separator + 1);
  WIN32_FIND_DATAW found{};
  const runtime::FilePath pattern = folder + L"*" + runtime::PathFromAscii(SHOT_TEMPORARY_SUFFIX);
  const runtime::ScopedFileSearch search(FindFirstFileW(pattern.c_str(), &found));
  if (!search) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const runtime::FilePath temporary = directory + found.cFileName;
    const runtime::FilePath name = ShotNameOfTemporary(temporary);
    DeleteFileW(temporary.c_str());
    WIN32_FILE_ATTRIBUTE_DATA about{};
    // Only the empty name the press made: a whole file there is a shot (or another file).
    if (!name.empty() && GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &about) &&
        !(about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && about.nFileSizeLow == 0 && about.nFileSizeHigh == 0)
      DeleteFileW(name.c_str());
  } while (FindNextFileW(search.Get(), &found));
}

void ShootWholeScreen() {
  const ShotFormat format = FormatFromGadgets();
  HANDLE reservation = INVALID_HANDLE_VALUE;
  ShotFailure failure{};
  runtime::FilePath path;
  {
    const imaging::EncodersStandAside aside;  // a file being written waits while the press copies
    path = ClaimShotName(format, &reservation, &failure);
    GrabWholeScreen();  // the screen is copied whether or not it can be written
  }
  if (path.empty()) {
    // On the clipboard all the same, as the failure's balloon then says.
    failure.onClipboard = CopyWanted() && state.lastGrab && CopyToClipboard(*state.lastGrab);
    ReportShotFailure(failure);
    return;
  }
  HandOver(state.lastGrab, path, reservation, format);
}

void ShootActiveWindow() {
  const ShotFormat format = FormatFromGadgets();
  ScreenRect rect{};
  const int found = ActiveWindowRect(&rect);
  if (found == WINDOW_NOT_SHOWN || found == WINDOW_HIDDEN) {
    ReportShotFailure({found == WINDOW_HIDDEN ? SHOT_FAILURE_WINDOW_HIDDEN : SHOT_FAILURE_WINDOW_NOT_SHOWN,
                       WindowTitle(reinterpret_cast<HWND>(WindowTheUserMeans().window))});
    return;
  }
  if (found != 1) return;  // no foreground window: nothing to shoot
  HANDLE reservation = INVALID_HANDLE_VALUE;
  ShotFailure failure{};
  runtime::FilePath path;
  bool grabbed = false;
  {
    const imaging::EncodersStandAside aside;  // a file being written waits while the press copies
    path = ClaimShotName(format, &reservation, &failure);
    // Nothing is grabbed without a name; the clipboard keeps what it had.
    if (!path.empty() || failure.kind != SHOT_FAILURE_NAMES_TAKEN) {
      GrabScreenRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
      grabbed = true;
    }
  }
  if (!grabbed) {
    ReportShotFailure(failure);
    return;
  }
  if (path.empty()) {
    // A name that could not be made (no folder, no access) still leaves the picture on the
    // clipboard, as the failure's balloon then says.
    failure.onClipboard = CopyWanted() && state.lastGrab && CopyToClipboard(*state.lastGrab);
    ReportShotFailure(failure);
    return;
  }
  HandOver(state.lastGrab, path, reservation, format);
}

}  // namespace ekranix::app
