#pragma once
// Windows only (include from *_win.cpp): one owner per GDI acquire/release pair, for what
// a single call makes and must release on every path. Each is movable and not copyable.
#include <windows.h>

#include <utility>

namespace ekranix::runtime {

// CreateDCW / CreateCompatibleDC -> DeleteDC.
class ScopedCreatedDC {
 public:
  explicit ScopedCreatedDC(HDC dc = nullptr) : dc_(dc) {}
  ScopedCreatedDC(ScopedCreatedDC&& other) noexcept : dc_(std::exchange(other.dc_, nullptr)) {}
  ScopedCreatedDC& operator=(ScopedCreatedDC&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.dc_, nullptr));
    return *this;
  }
  ScopedCreatedDC(const ScopedCreatedDC&) = delete;
  ScopedCreatedDC& operator=(const ScopedCreatedDC&) = delete;
  ~ScopedCreatedDC() { Reset(nullptr); }

  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }
  HDC release() { return std::exchange(dc_, nullptr); }
  void Reset(HDC dc) {
    if (dc_) DeleteDC(dc_);
    dc_ = dc;
  }

 private:
  HDC dc_;
};

// SelectObject(dc, object) -> SelectObject(dc, previous), on the same device context.
class ScopedSelection {
 public:
  ScopedSelection(HDC dc, HGDIOBJ object)
      : dc_(dc), previous_(dc && object ? SelectObject(dc, object) : nullptr) {
    if (previous_ == HGDI_ERROR) previous_ = nullptr;
    if (!previous_) dc_ = nullptr;
  }
  ScopedSelection(ScopedSelection&& other) noexcept
      : dc_(std::exchange(other.dc_, nullptr)), previous_(std::exchange(other.previous_, nullptr)) {}
  ScopedSelection& operator=(ScopedSelection&& other) noexcept {
    if (this != &other) {
      Restore();
      dc_ = std::exchange(other.dc_, nullptr);
      previous_ = std::exchange(other.previous_, nullptr);
    }
    return *this;
  }
  ScopedSelection(const ScopedSelection&) = delete;
  ScopedSelection& operator=(const ScopedSelection&) = delete;
  ~ScopedSelection() { Restore(); }

  // False when the object could not be selected.
  explicit operator bool() const { return previous_ != nullptr; }

 private:
  void Restore() {
    if (dc_ && previous_) SelectObject(dc_, previous_);
    dc_ = nullptr;
    previous_ = nullptr;
  }
  HDC dc_;
  HGDIOBJ previous_;
};

// CreatePen / CreateSolidBrush / CreateFont* / bitmaps -> DeleteObject.
class ScopedGdiObject {
 public:
  explicit ScopedGdiObject(HGDIOBJ object = nullptr) : object_(object) {}
  ScopedGdiObject(ScopedGdiObject&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ScopedGdiObject& operator=(ScopedGdiObject&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.object_, nullptr));
    return *this;
  }
  ScopedGdiObject(const ScopedGdiObject&) = delete;
  ScopedGdiObject& operator=(const ScopedGdiObject&) = delete;
  ~ScopedGdiObject() { Reset(nullptr); }

  HGDIOBJ get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  HGDIOBJ release() { return std::exchange(object_, nullptr); }
  void Reset(HGDIOBJ object) {
    if (object_) DeleteObject(object_);
    object_ = object;
  }

 private:
  HGDIOBJ object_;
};

}  // namespace ekranix::runtime
