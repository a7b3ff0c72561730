#include "app/screenshots.h"

#include <windows.h>

#include "app/settings_window.h"
#include "app/shot_failures.h"
#include "app/shot_names.h"
#include "imaging/jpeg_encoder.h"
#include "imaging/png_encoder.h"
#include "runtime/scoped_gdi.h"
#include "runtime/dates.h"
#include "runtime/open_file.h"
#include "runtime/wide_text.h"
#include "runtime/window_objects.h"

namespace ekranix::app {

namespace {

// The image that keeps the last active-window shot.
constexpr imaging::ImageNumber WINDOW_SHOT_IMAGE = 1;

ScreenGrab last_grab{0, 0, 0};

// LoadLibraryW -> FreeLibrary.
class ScopedLibrary {
 public:
  explicit ScopedLibrary(const wchar_t* name) : module_(LoadLibraryW(name)) {}
  ScopedLibrary(const ScopedLibrary&) = delete;
  ScopedLibrary& operator=(const ScopedLibrary&) = delete;
  ~ScopedLibrary() {
    if (module_) FreeLibrary(module_);
  }
  FARPROC Find(const char* function) const { return module_ ? GetProcAddress(module_, function) : nullptr; }

 private:
  HMODULE module_;
};

// DwmGetWindowAttribute's DWMWA_EXTENDED_FRAME_BOUNDS (Windows Vista and later).
constexpr DWORD EXTENDED_FRAME_BOUNDS = 9;
using DwmGetWindowAttributeFunction = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);

bool DwmFrameBounds(HWND window, RECT* rect) {
  const ScopedLibrary dwm(L"dwmapi.dll");
  const auto get_attribute = reinterpret_cast<DwmGetWindowAttributeFunction>(
      reinterpret_cast<void*>(dwm.Find("DwmGetWindowAttribute")));
  if (!get_attribute) return false;
  RECT bounds{};
  if (get_attribute(window, EXTENDED_FRAME_BOUNDS, &bounds, sizeof bounds) != S_OK) return false;
  if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return false;
  *rect = bounds;
  return true;
}

ShotFormat FormatFromGadgets() {
  return ShotFormatFromOptions(runtime::ReadGadgetState(GADGET_BMP), runtime::ReadGadgetState(GADGET_JPEG),
                               runtime::ReadGadgetState(GADGET_PNG));
}

int QualityFromGadget() { return ShotQualityFromSpin(runtime::ReadGadgetState(GADGET_QUALITY)); }

}  // namespace

ScreenGrab LastGrab() { return last_grab; }

std::intptr_t GrabScreenRect(int x, int y, int width, int height) {
  HBITMAP copied = nullptr;
  {
    runtime::ScopedCreatedDC display(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
    if (display && width > 0 && height > 0) {
      runtime::ScopedCreatedDC memory(CreateCompatibleDC(display.get()));
      runtime::ScopedGdiObject bitmap(CreateCompatibleBitmap(display.get(), width, height));
      if (memory && bitmap) {
        bool blitted = false;
        {
          runtime::ScopedSelection selection(memory.get(), bitmap.get());
          blitted = selection && BitBlt(memory.get(), 0, 0, width, height, display.get(), x, y, SRCCOPY);
        }
        // A copy that failed (the desktop switched away, for one) is no picture of the screen.
        if (blitted) copied = static_cast<HBITMAP>(bitmap.release());
      }
    }
    // The memory context, then the display context, are deleted here.
  }
  if (last_grab.bitmap) DeleteObject(reinterpret_cast<HGDIOBJ>(last_grab.bitmap));
  last_grab = copied ? ScreenGrab{reinterpret_cast<std::intptr_t>(copied), width, height} : ScreenGrab{0, 0, 0};
  return last_grab.bitmap;
}

std::intptr_t GrabWholeScreen() { return GrabScreenRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)); }

int SaveLastGrab(const runtime::FilePath& path, imaging::ImageFormatTag tag, int quality) {
  if (!last_grab.bitmap) return 0;
  // An image laid out as the writers' rows: the grab is converted once, into it, and
  // written from there (a display-compatible image would need a third copy to save).
  const imaging::ImageNumber image = imaging::CreateRowImageObject(-1, last_grab.width, last_grab.height);
  if (!image) return 0;
  int saved = 0;
  if (imaging::StartDrawingOnImage(image)) {
    imaging::DrawBitmap(last_grab.bitmap, 0, 0);
    imaging::StopDrawing();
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

int CaptureActiveWindow(const runtime::FilePath& path, imaging::ImageFormatTag tag, int quality) {
  const HWND window = GetForegroundWindow();
  if (!window) return 0;
  ScreenRect rect{};
  if (!VisibleWindowRect(reinterpret_cast<std::intptr_t>(window), &rect)) return 0;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const std::intptr_t bitmap = GrabScreenRect(rect.left, rect.top, width, height);
  if (!bitmap) return 0;
  DrawGrabIntoImage(WINDOW_SHOT_IMAGE, bitmap, width, height);
  if (!imaging::IsImageObject(WINDOW_SHOT_IMAGE)) return 0;
  return imaging::SaveImageObject(WINDOW_SHOT_IMAGE, path.c_str(), tag, quality);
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
  if (path.empty()) {  // every numbered form of the name is taken
    ReportShotFailure({SHOT_FAILURE_NAMES_TAKEN, runtime::ReadGadgetText(GADGET_FOLDER)});
    return;
  }
  runtime::ClearFileWriteError();
  if (!SaveLastGrab(path, format.tag, quality))
    ReportShotFailure({ShotFailureOfWriteError(runtime::LastFileWriteError()), runtime::TextFromWide(path)});
}

void ShootActiveWindow() {
  const ShotFormat format = FormatFromGadgets();
  const runtime::FilePath path = NextShotFileName(format.extension);
  const int quality = QualityFromGadget();
  if (path.empty()) {
    ReportShotFailure({SHOT_FAILURE_NAMES_TAKEN, runtime::ReadGadgetText(GADGET_FOLDER)});
    return;
  }
  runtime::ClearFileWriteError();
  if (!CaptureActiveWindow(path, format.tag, quality) && GetForegroundWindow())
    ReportShotFailure({ShotFailureOfWriteError(runtime::LastFileWriteError()), runtime::TextFromWide(path)});
}

}  // namespace ekranix::app
