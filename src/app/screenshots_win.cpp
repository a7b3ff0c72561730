#include "app/screenshots.h"

#include <windows.h>

#include <utility>

#include "app/screen_grab_rules.h"
#include "app/settings_window.h"
#include "app/shot_clipboard.h"
#include "app/shot_failures.h"
#include "app/shot_names.h"
#include "app/tray_menu.h"
#include "app/window_choice.h"
#include "imaging/jpeg_encoder.h"
#include "imaging/png_encoder.h"
#include "runtime/scoped_win.h"
#include "runtime/system_libraries_win.h"
#include "runtime/dates.h"
#include "runtime/open_file.h"
#include "runtime/wide_text.h"
#include "runtime/window_objects.h"

namespace ekranix::app {

namespace {

// The last grab's picture, kept until the next grab.
struct LastGrabState {
  runtime::ScopedGdiObject bitmap;
  int width = 0;
  int height = 0;
};
struct ScreenshotState {
  LastGrabState lastGrab;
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

// A shot's picture on the clipboard, owned by window 0.
bool CopyToClipboard(std::intptr_t bitmap) {
  return CopyShotToClipboard(runtime::WindowObjectHandle(SETTINGS_WINDOW), bitmap);
}

}  // namespace

ScreenGrab LastGrab() {
  return ScreenGrab{reinterpret_cast<std::intptr_t>(state.lastGrab.bitmap.Get()), state.lastGrab.width, state.lastGrab.height};
}

std::intptr_t GrabScreenRect(int x, int y, int width, int height) {
  runtime::ScopedGdiObject copied;
  {
    const PhysicalPixelsScope physical_pixels;
    const DWORD operation = ScreenCopyOperation(GetSystemMetrics(SM_REMOTESESSION) != 0);
    runtime::ScopedCreatedDC display(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
    if (display && width > 0 && height > 0) {
      runtime::ScopedCreatedDC memory(CreateCompatibleDC(display.Get()));
      runtime::ScopedGdiObject bitmap(CreateCompatibleBitmap(display.Get(), width, height));
      if (memory && bitmap) {
        bool blitted = false;
        {
          runtime::ScopedSelection selection(memory.Get(), bitmap.Get());
          blitted = selection && BitBlt(memory.Get(), 0, 0, width, height, display.Get(), x, y, operation);
        }
        // A copy that failed (the desktop switched away, for one) is no picture of the screen.
        if (blitted) copied = std::move(bitmap);
      }
    }
    // The memory context, then the display context, are deleted here.
  }
  const bool grabbed = static_cast<bool>(copied);
  state.lastGrab = LastGrabState{std::move(copied), grabbed ? width : 0, grabbed ? height : 0};
  return LastGrab().bitmap;
}

std::intptr_t GrabWholeScreen() {
  const PhysicalPixelsScope physical_pixels;  // the sizes too are read in physical pixels
  return GrabScreenRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

int SaveLastGrab(const runtime::FilePath& path, imaging::ImageFormatTag tag, int quality, bool* copied) {
  if (!state.lastGrab.bitmap) return 0;
  // An image laid out as the writers' rows: the grab is converted once, into it, and
  // written from there (a display-compatible image would need a third copy to save).
  const imaging::ImageNumber image = imaging::CreateRowImageObject(-1, state.lastGrab.width, state.lastGrab.height);
  if (!image) return 0;
  int saved = 0;
  if (imaging::StartDrawingOnImage(image)) {
    imaging::DrawBitmap(LastGrab().bitmap, 0, 0);
    imaging::StopDrawing();
    if (copied) *copied = CopyToClipboard(imaging::ImageObjectHandle(image));
    if (tag == imaging::IMAGE_FORMAT_JPEG) {
      imaging::RegisterJpegEncoder();
      saved = imaging::SaveImageObject(image, path.c_str(), imaging::IMAGE_FORMAT_JPEG, quality);
    } else if (tag == imaging::IMAGE_FORMAT_PNG) {
      imaging::RegisterPngEncoder();
      saved = imaging::SaveImageObject(image, path.c_str(), imaging::IMAGE_FORMAT_PNG, imaging::DEFAULT_SAVE_QUALITY);
    } else {
      saved = imaging::SaveImageObject(image, path.c_str(), imaging::IMAGE_FORMAT_BMP, imaging::DEFAULT_SAVE_QUALITY);
    }
  }
  imaging::FreeImageObject(image);
  return saved;
}

void DrawGrabIntoImage(imaging::ImageNumber image, std::intptr_t bitmap, int width, int height) {
  if (!imaging::CreateImageObject(image, width, height)) return;
  if (!imaging::StartDrawingOnImage(image)) return;
  imaging::DrawBitmap(bitmap, 0, 0);
  imaging::StopDrawing();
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
  const WindowToShoot target = WindowTheUserMeans();
  if (target.choice == WindowChoice::Nothing) return 0;
  if (target.choice == WindowChoice::CannotShoot) return WINDOW_HIDDEN;
  const auto window = reinterpret_cast<HWND>(target.window);
  ScreenRect rect{};
  {
    const PhysicalPixelsScope physical_pixels;
    WindowPlacement placement{};
    if (!PlacementOfWindow(window, &placement)) return 0;
    if (!WindowShotRect(placement, &rect)) return WINDOW_NOT_SHOWN;
  }
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const std::intptr_t bitmap = GrabScreenRect(rect.left, rect.top, width, height);
  if (!bitmap) return 0;
  DrawGrabIntoImage(TRAY_PICTURE_IMAGE, bitmap, width, height);
  if (!imaging::IsImageObject(TRAY_PICTURE_IMAGE)) return 0;
  if (copied) *copied = CopyToClipboard(imaging::ImageObjectHandle(TRAY_PICTURE_IMAGE));
  return imaging::SaveImageObject(TRAY_PICTURE_IMAGE, path.c_str(), tag, quality);
}

bool ShotFileExists(const runtime::FilePath& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

runtime::FilePath NextShotFileName(const std::string& extension) {
  return ShotFileName(runtime::ReadGadgetWideText(GADGET_FOLDER), runtime::CurrentDate(), extension, ShotFileExists);
}

void ShootWholeScreen() {
  const ShotFormat format = FormatFromGadgets();
  const runtime::FilePath path = NextShotFileName(format.extension);
  GrabWholeScreen();
  const int quality = QualityFromGadget();
  const bool copy = CopyWanted();
  bool copied = false;
  if (path.empty()) {  // every numbered form of the name is taken
    if (copy) copied = CopyToClipboard(LastGrab().bitmap);
    ReportShotFailure(
        {SHOT_FAILURE_NAMES_TAKEN, runtime::Utf16FromPath(runtime::ReadGadgetWideText(GADGET_FOLDER)), copied});
    return;
  }
  runtime::ClearFileWriteError();
  if (!SaveLastGrab(path, format.tag, quality, copy ? &copied : nullptr))
    ReportShotFailure({ShotFailureOfWriteError(runtime::LastFileWriteError()), runtime::Utf16FromPath(path), copied});
  else
    ReportShotSaved();
}

void ShootActiveWindow() {
  const ShotFormat format = FormatFromGadgets();
  const runtime::FilePath path = NextShotFileName(format.extension);
  const int quality = QualityFromGadget();
  const bool copy = CopyWanted();
  bool copied = false;
  if (path.empty()) {
    // Nothing is grabbed without a name; the clipboard keeps what it had.
    ReportShotFailure({SHOT_FAILURE_NAMES_TAKEN, runtime::Utf16FromPath(runtime::ReadGadgetWideText(GADGET_FOLDER))});
    return;
  }
  runtime::ClearFileWriteError();
  const int result = CaptureActiveWindow(path, format.tag, quality, copy ? &copied : nullptr);
  if (result == WINDOW_NOT_SHOWN || result == WINDOW_HIDDEN)
    ReportShotFailure({result == WINDOW_HIDDEN ? SHOT_FAILURE_WINDOW_HIDDEN : SHOT_FAILURE_WINDOW_NOT_SHOWN,
                       WindowTitle(reinterpret_cast<HWND>(WindowTheUserMeans().window))});
  else if (!result && GetForegroundWindow())
    ReportShotFailure({ShotFailureOfWriteError(runtime::LastFileWriteError()), runtime::Utf16FromPath(path), copied});
  else if (result)
    ReportShotSaved();
}

}  // namespace ekranix::app
