#pragma once
// Windows only (include from *_win.cpp): the owners of Windows handles, one type for each
// pair of acquire and release calls, so that a handle cannot meet the wrong release and is
// released once on every path. All are movable and none is copyable; an owner that was
// moved from, released or never given a handle does nothing at its end.
//
// Each is a ScopedHandle: the handle and the release to call on it. A release that needs
// more than the handle (the window of GetDC, the device context of a selection) carries it.
#include <windows.h>

#include <utility>

namespace ekranix::runtime {

template <typename Handle, typename Releaser>
class ScopedHandle {
 public:
  ScopedHandle() = default;
  explicit ScopedHandle(Handle handle, Releaser releaser = Releaser()) : handle_(handle), releaser_(releaser) {}
  ScopedHandle(ScopedHandle&& other) noexcept
      : handle_(std::exchange(other.handle_, Handle())), releaser_(other.releaser_) {}
  ScopedHandle& operator=(ScopedHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, Handle());
      releaser_ = other.releaser_;
    }
    return *this;
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  ~ScopedHandle() { Reset(); }

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != Handle(); }
  // Gives the handle up without releasing it; the caller owns it now.
  Handle Release() { return std::exchange(handle_, Handle()); }
  // Releases the handle held (if any) and holds the given one, with the same release.
  void Reset(Handle handle = Handle()) {
    if (handle_ != Handle()) releaser_(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_{};
  Releaser releaser_{};
};

// --- The releases

struct DeleteDCRelease {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
struct ReleaseDCRelease {
  HWND window = nullptr;  // the window the context was got for (null: the screen)
  void operator()(HDC dc) const { ReleaseDC(window, dc); }
};
struct DeleteObjectRelease {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct SelectBackRelease {
  HDC dc = nullptr;  // the context the object was selected into
  void operator()(HGDIOBJ previous) const { SelectObject(dc, previous); }
};
struct DestroyIconRelease {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct FreeLibraryRelease {
  void operator()(HMODULE library) const { FreeLibrary(library); }
};
struct RegCloseKeyRelease {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
struct CloseHandleRelease {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
struct FindCloseRelease {
  void operator()(HANDLE search) const { FindClose(search); }
};
struct UnhookRelease {
  void operator()(HHOOK hook) const { UnhookWindowsHookEx(hook); }
};

// --- Device contexts

// CreateDCW / CreateCompatibleDC -> DeleteDC.
using ScopedCreatedDC = ScopedHandle<HDC, DeleteDCRelease>;

// GetDC -> ReleaseDC with the same window (null: the screen).
class ScopedGetDC : public ScopedHandle<HDC, ReleaseDCRelease> {
 public:
  explicit ScopedGetDC(HWND window) : ScopedHandle(GetDC(window), ReleaseDCRelease{window}) {}
};

// GetWindowDC -> ReleaseDC with the same window (null: the whole screen).
class ScopedWindowDC : public ScopedHandle<HDC, ReleaseDCRelease> {
 public:
  explicit ScopedWindowDC(HWND window) : ScopedHandle(GetWindowDC(window), ReleaseDCRelease{window}) {}
};

// --- GDI objects and their selection

// CreatePen / CreateSolidBrush / CreateFont* / bitmaps (GetIconInfo's too) -> DeleteObject.
using ScopedGdiObject = ScopedHandle<HGDIOBJ, DeleteObjectRelease>;

// SelectObject(dc, object) -> SelectObject(dc, previous), on the same device context. False
// when the object could not be selected (a null object, a bitmap selected elsewhere); then
// nothing is put back.
class ScopedSelection : public ScopedHandle<HGDIOBJ, SelectBackRelease> {
 public:
  ScopedSelection() = default;
  ScopedSelection(HDC dc, HGDIOBJ object) : ScopedHandle(Select(dc, object), SelectBackRelease{dc}) {}

 private:
  static HGDIOBJ Select(HDC dc, HGDIOBJ object) {
    const HGDIOBJ previous = dc && object ? SelectObject(dc, object) : nullptr;
    return previous == HGDI_ERROR ? nullptr : previous;
  }
};

// The object of a kind (OBJ_FONT, OBJ_PEN, ...) that a device context has now, put back at
// the end whatever is selected in between: for a paint that selects several in turn.
class ScopedCurrentObject : public ScopedHandle<HGDIOBJ, SelectBackRelease> {
 public:
  ScopedCurrentObject(HDC dc, UINT kind) : ScopedHandle(GetCurrentObject(dc, kind), SelectBackRelease{dc}) {}
};

// GetIconInfo -> DeleteObject of the colour and mask bitmaps it made. False when the icon's
// parts could not be read (a null icon included).
class ScopedIconInfo {
 public:
  explicit ScopedIconInfo(HICON icon)
      : read_(icon && GetIconInfo(icon, &info_)), colour_(read_ ? info_.hbmColor : nullptr),
        mask_(read_ ? info_.hbmMask : nullptr) {}

  explicit operator bool() const { return read_; }
  const ICONINFO& Get() const { return info_; }

 private:
  ICONINFO info_{};
  bool read_;
  ScopedGdiObject colour_;
  ScopedGdiObject mask_;
};

// --- Icons, libraries, registry keys, kernel objects, file searches, hooks

// CreateIconIndirect / CreateIconFromResourceEx / CopyIcon -> DestroyIcon.
using ScopedIcon = ScopedHandle<HICON, DestroyIconRelease>;

// LoadLibrary* / LoadSystemLibrary -> FreeLibrary.
using ScopedLibrary = ScopedHandle<HMODULE, FreeLibraryRelease>;

// RegOpenKeyExW / RegCreateKeyExW / RegConnectRegistryW -> RegCloseKey.
using ScopedRegistryKey = ScopedHandle<HKEY, RegCloseKeyRelease>;

// CreateFileW / CreateThread / CreateEventW / CreateMutexW / OpenProcess -> CloseHandle.
// CreateFileW's INVALID_HANDLE_VALUE is taken as no handle.
class ScopedKernelHandle : public ScopedHandle<HANDLE, CloseHandleRelease> {
 public:
  ScopedKernelHandle() = default;
  explicit ScopedKernelHandle(HANDLE handle)
      : ScopedHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
};

// FindFirstFileW -> FindClose. INVALID_HANDLE_VALUE is taken as no search.
class ScopedFileSearch : public ScopedHandle<HANDLE, FindCloseRelease> {
 public:
  explicit ScopedFileSearch(HANDLE search) : ScopedHandle(search == INVALID_HANDLE_VALUE ? nullptr : search) {}
};

// SetWindowsHookExW -> UnhookWindowsHookEx.
using ScopedHook = ScopedHandle<HHOOK, UnhookRelease>;

}  // namespace ekranix::runtime
