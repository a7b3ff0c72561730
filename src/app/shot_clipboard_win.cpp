#include "app/shot_clipboard.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "imaging/image_saving.h"
#include "imaging/png_encoder.h"
#include "services/scoped_win.h"

namespace ekranix::app {

namespace {

constexpr int kOpenTries = 4;
constexpr DWORD kPauseBetweenTries = 5;  // ms: at most 15 ms in all

// The picture as CF_DIB holds it: the 40-byte header, then the rows, bottom row first. The
// buffer is kept for the next shot of the same size while the clipboard is the program's.
struct PackedPicture {
  std::unique_ptr<unsigned char[]> bytes;
  std::size_t size = 0;      // 0: nothing on offer
  std::size_t capacity = 0;  // of bytes
  const BITMAPINFOHEADER& header() const { return *reinterpret_cast<const BITMAPINFOHEADER*>(bytes.get()); }
  const unsigned char* rows() const { return bytes.get() + sizeof(BITMAPINFOHEADER); }
};

struct ShotClipboardState {
  PackedPicture picture;   // what CF_DIB and the PNG are made from while they are on offer
  bool emptying = false;   // the program empties the clipboard itself: the buffer stays
  UINT pngFormat = 0;
};
ShotClipboardState state;

UINT PngFormat() {
  if (!state.pngFormat) state.pngFormat = RegisterClipboardFormatA(SHOT_CLIPBOARD_PNG_FORMAT);
  return state.pngFormat;
}

// A bitmap as CF_DIB lays it out: its header, its size, and its bits when it is a 24-bit
// bottom-up DIB section with those rows already (copied as they lie).
struct BitmapLayout {
  BITMAPINFO info{};
  std::size_t size = 0;
  const void* bits = nullptr;
};

// The header and size of a width x height picture; false when it is empty or too large.
bool DescribeRows(int width, int height, BitmapLayout* layout) {
  if (width <= 0 || height <= 0) return false;
  const std::uint64_t stride = static_cast<std::uint64_t>(imaging::ImageRowStride(width));
  const std::uint64_t size = sizeof(BITMAPINFOHEADER) + stride * static_cast<std::uint64_t>(height);
  if (size > 0x7FFFFFFF) return false;
  BITMAPINFOHEADER& header = layout->info.bmiHeader;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(stride * static_cast<std::uint64_t>(height));
  layout->size = static_cast<std::size_t>(size);
  return true;
}

bool DescribeBitmap(HBITMAP bitmap, BitmapLayout* layout) {
  BITMAP described{};
  if (!bitmap || !GetObjectW(bitmap, sizeof described, &described)) return false;
  if (!DescribeRows(described.bmWidth, described.bmHeight, layout)) return false;
  const std::uint64_t stride = static_cast<std::uint64_t>(imaging::ImageRowStride(described.bmWidth));
  DIBSECTION section{};
  if (GetObjectW(bitmap, sizeof section, &section) == static_cast<int>(sizeof section) && section.dsBm.bmBits &&
      section.dsBmih.biBitCount == 24 && section.dsBmih.biCompression == BI_RGB && section.dsBmih.biHeight > 0 &&
      static_cast<std::uint64_t>(section.dsBm.bmWidthBytes) == stride) {
    GdiFlush();  // drawing the system still owes the section lands in its bits first
    layout->bits = section.dsBm.bmBits;
  }
  return true;
}

// Into a buffer of at least layout.size bytes: the header, then the rows.
bool PackBitmap(HBITMAP bitmap, BitmapLayout layout, unsigned char* target) {
  std::memcpy(target, &layout.info.bmiHeader, sizeof layout.info.bmiHeader);
  unsigned char* rows = target + sizeof(BITMAPINFOHEADER);
  if (layout.bits) {
    std::memcpy(rows, layout.bits, layout.info.bmiHeader.biSizeImage);
    return true;
  }
  const runtime::ScopedCreatedDC dc(CreateCompatibleDC(nullptr));
  return dc && GetDIBits(dc.Get(), bitmap, 0, static_cast<UINT>(layout.info.bmiHeader.biHeight), rows, &layout.info,
                         DIB_RGB_COLORS);
}

PackedPicture NewPicture(std::size_t size) {
  PackedPicture picture;
  picture.bytes.reset(new (std::nothrow) unsigned char[size]);
  if (picture.bytes) picture.capacity = size;
  return picture;
}

// Moveable global memory holding the bytes, as the clipboard takes it; nullptr without memory.
HGLOBAL GlobalCopy(const void* bytes, std::size_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!memory) return nullptr;
  void* target = GlobalLock(memory);
  if (!target) {
    GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(target, bytes, size);
  GlobalUnlock(memory);
  return memory;
}

// The PNG file of the kept picture, written through a temporary file that is deleted when
// closed; nullptr when there is no picture or it cannot be made.
HGLOBAL RenderPng() {
  const PackedPicture& picture = state.picture;
  if (!picture.size) return nullptr;
  wchar_t folder[MAX_PATH + 1] = L"", name[MAX_PATH + 1] = L"";
  if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"ekr", 0, name)) return nullptr;
  // "D": deleted at the close; "T": kept in memory as far as the system can.
  std::FILE* file = _wfopen(name, L"w+bTD");
  if (!file) {
    DeleteFileW(name);
    return nullptr;
  }
  HGLOBAL memory = nullptr;
  const BITMAPINFOHEADER& header = picture.header();
  if (imaging::WritePngStream(file, picture.rows(), header.biWidth, header.biHeight,
                              imaging::ImageRowStride(header.biWidth), 0) &&
      std::fflush(file) == 0) {
    const long size = std::ftell(file);
    if (size > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
      memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size));
      void* target = memory ? GlobalLock(memory) : nullptr;
      const bool read = target && std::fread(target, 1, static_cast<std::size_t>(size), file) ==
                                      static_cast<std::size_t>(size);
      if (target) GlobalUnlock(memory);
      if (!read && memory) {
        GlobalFree(memory);
        memory = nullptr;
      }
    }
  }
  std::fclose(file);
  return memory;
}

// The PNG given to the clipboard, which the caller holds open.
void PutPng() {
  HGLOBAL png = RenderPng();
  if (png && !SetClipboardData(PngFormat(), png)) GlobalFree(png);
}

// CF_DIB given to the clipboard, which the caller holds open.
void PutDib() {
  if (!state.picture.size) return;
  HGLOBAL dib = GlobalCopy(state.picture.bytes.get(), state.picture.size);
  if (dib && !SetClipboardData(CF_DIB, dib)) GlobalFree(dib);
}

bool OpenClipboardSoon(HWND window) {
  for (int attempt = 0; attempt < kOpenTries; ++attempt) {
    if (attempt) Sleep(kPauseBetweenTries);
    if (OpenClipboard(window)) return true;
  }
  return false;
}


// The picture of layout (its bits, or else picture_bitmap read with GetDIBits) put on offer.
bool CopyLayoutToClipboard(HWND owner, HBITMAP picture_bitmap, const BitmapLayout& layout) {
  // Bits that lie ready are copied into the kept buffer once the clipboard is had (it may
  // still be on offer until then); anything else is read before, so that a failure leaves
  // the clipboard as it was.
  const bool into_kept = layout.bits && state.picture.capacity >= layout.size;
  PackedPicture fresh;
  if (!into_kept) {
    fresh = NewPicture(layout.size);
    if (!fresh.bytes || !PackBitmap(picture_bitmap, layout, fresh.bytes.get())) return false;
    fresh.size = layout.size;
  }
  if (!OpenClipboardSoon(owner)) return false;
  // Emptying it tells the previous owner, this program included, to let its picture go.
  state.emptying = true;
  bool copied = EmptyClipboard() != FALSE;
  state.emptying = false;
  if (copied) {
    if (into_kept) {
      PackBitmap(picture_bitmap, layout, state.picture.bytes.get());
      state.picture.size = layout.size;
    } else {
      state.picture = std::move(fresh);
    }
    // Both made when a program asks for them, from the picture kept here: handing a
    // whole-screen CF_DIB over at once would hold the shot up for longer than it takes.
    // A format offered without data gives no handle back: only the error tells.
    SetLastError(ERROR_SUCCESS);
    SetClipboardData(CF_DIB, nullptr);
    copied = GetLastError() == ERROR_SUCCESS;
    SetClipboardData(PngFormat(), nullptr);
  }
  CloseClipboard();
  return copied;
}

}  // namespace

bool CopyShotToClipboard(std::intptr_t window, std::intptr_t bitmap) {
  const HWND owner = reinterpret_cast<HWND>(window);
  const auto picture_bitmap = reinterpret_cast<HBITMAP>(bitmap);
  BitmapLayout layout;
  if (!owner || !DescribeBitmap(picture_bitmap, &layout)) return false;
  return CopyLayoutToClipboard(owner, picture_bitmap, layout);
}

bool CopyShotRowsToClipboard(std::intptr_t window, const unsigned char* rows, int width, int height) {
  const HWND owner = reinterpret_cast<HWND>(window);
  BitmapLayout layout;
  if (!owner || !rows || !DescribeRows(width, height, &layout)) return false;
  layout.bits = rows;
  return CopyLayoutToClipboard(owner, nullptr, layout);
}

bool HandleShotClipboardMessage(std::intptr_t window, std::uint32_t message, std::uintptr_t wparam,
                                std::intptr_t* result) {
  switch (message) {
    case WM_RENDERFORMAT:
      // The asking program holds the clipboard open.
      if (static_cast<UINT>(wparam) == CF_DIB) PutDib();
      if (static_cast<UINT>(wparam) == PngFormat()) PutPng();
      *result = 0;
      return true;
    case WM_RENDERALLFORMATS: {
      // The program ends while the clipboard is its own: what it offered stays there.
      const HWND owner = reinterpret_cast<HWND>(window);
      if (state.picture.size && OpenClipboard(owner)) {
        if (GetClipboardOwner() == owner) {
          PutDib();
          PutPng();
        }
        CloseClipboard();
      }
      *result = 0;
      return true;
    }
    case WM_DESTROYCLIPBOARD:
      // Another program took the clipboard: the picture goes. Emptied for the next shot, its
      // buffer stays for it.
      if (state.emptying)
        state.picture.size = 0;
      else
        state.picture = PackedPicture();
      *result = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace ekranix::app
