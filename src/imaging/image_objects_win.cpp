#include "imaging/image_objects.h"
#include "imaging/image_objects_testing.h"

#include <windows.h>

#include <algorithm>
#include <list>
#include <memory>
#include <new>
#include <vector>

#include "imaging/icon_file.h"
#include "services/scoped_win.h"

namespace ekranix::imaging {

using runtime::ScopedCreatedDC;
using runtime::ScopedGdiObject;
using runtime::ScopedSelection;

namespace {

constexpr std::size_t kInitialTableSize = 16;
constexpr std::size_t kTableGrowth = 16;
constexpr DWORD kIconFormatVersion = 0x00030000;

struct Entry {
  ImageRecord record;
  bool icon;  // the handle is an HICON (else an HBITMAP)
};

// Between StartDrawingOnImage and StopDrawing: the target's memory DC with its bitmap, the
// default brush and pen selected in, each selection undone before the DC is deleted.
struct DrawingState {
  ScopedCreatedDC target;  // or none
  HGDIOBJ targetBitmap = nullptr;
  ScopedSelection bitmapSelection;
  ScopedSelection brushSelection;
  ScopedSelection penSelection;
  ScopedGdiObject fillBrush;
  COLORREF frontColour = 0;
  HBRUSH defaultBrush = nullptr;  // made once by InitDrawing, kept for the process
  HPEN defaultPen = nullptr;
};

struct ImageState {
  // The numbered table, and the entries made with -1, newest first; an entry's ID is its address.
  std::vector<Entry> table;
  std::list<Entry> unnumbered;
  DrawingState drawing;
};
ImageState state;

ImageNumber IdOf(const Entry& entry) {
  return reinterpret_cast<ImageNumber>(&entry.record);
}

// The table may hold a few entries beyond MAX_IMAGE_NUMBER (its growth step); they are
// never used, so that every value above MAX_IMAGE_NUMBER can be an ID.
bool IsTableNumber(ImageNumber image) {
  return image >= 0 && image <= MAX_IMAGE_NUMBER &&
         static_cast<std::size_t>(image) < state.table.size();
}

Entry* FindEntry(ImageNumber image) {
  if (IsTableNumber(image)) {
    Entry& entry = state.table[static_cast<std::size_t>(image)];
    return entry.record.handle ? &entry : nullptr;
  }
  for (Entry& entry : state.unnumbered)
    if (IdOf(entry) == image) return &entry;
  return nullptr;
}

// The entry a creation fills: a new one outside the table for -1; otherwise the number's
// own, after whatever image had it is released and the table has grown to hold it.
Entry* PrepareEntry(ImageNumber number) {
  if (number == -1) {
    state.unnumbered.push_front(Entry{});
    return &state.unnumbered.front();
  }
  if (number < 0 || number > MAX_IMAGE_NUMBER) return nullptr;
  FreeImageObject(number);
  const auto index = static_cast<std::size_t>(number);
  if (index >= state.table.size()) state.table.resize(index + kTableGrowth, Entry{});
  return &state.table[index];
}

// Undoes PrepareEntry after a failed creation: the number stays empty, a -1 entry goes.
void DropEntry(Entry* entry) {
  for (auto it = state.unnumbered.begin(); it != state.unnumbered.end(); ++it) {
    if (&*it == entry) {
      state.unnumbered.erase(it);
      return;
    }
  }
  *entry = Entry{};
}

std::intptr_t CreationResult(const Entry& entry, ImageNumber number) {
  return number == -1 ? IdOf(entry) : entry.record.handle;
}

void FillRecord(Entry* entry, HANDLE handle, const BITMAP& bitmap, std::uint8_t flags, bool icon) {
  entry->record.handle = reinterpret_cast<std::intptr_t>(handle);
  entry->record.width = static_cast<std::int16_t>(bitmap.bmWidth);
  entry->record.height = static_cast<std::int16_t>(bitmap.bmHeight);
  entry->record.depth = static_cast<std::uint8_t>(bitmap.bmBitsPixel);
  entry->record.flags = flags;
  entry->icon = icon;
}

}  // namespace

void InitImageObjects() {
  FreeAllImageObjects();
  state.table.assign(kInitialTableSize, Entry{});
}

void InitDrawing() {
  StopDrawing();
  if (!state.drawing.defaultBrush) state.drawing.defaultBrush = CreateSolidBrush(RGB(0, 0, 0));
  if (!state.drawing.defaultPen) state.drawing.defaultPen = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
  state.drawing.frontColour = 0;
}

std::intptr_t CreateImageBitmap(int width, int height, std::uint8_t flags, int depth) {
  ScopedCreatedDC display(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
  if (!display) return 0;
  HBITMAP bitmap = nullptr;
  if (flags & IMAGE_DEVICE_DEPENDENT) {
    bitmap = CreateCompatibleBitmap(display.Get(), width, height);
  } else {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(depth);
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap = CreateDIBSection(display.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  }
  return reinterpret_cast<std::intptr_t>(bitmap);
}

namespace {

std::intptr_t CreateBlackImage(ImageNumber number, int width, int height, std::uint8_t flags, int depth) {
  Entry* entry = PrepareEntry(number);
  if (!entry) return 0;
  auto bitmap = reinterpret_cast<HBITMAP>(CreateImageBitmap(width, height, flags, depth));
  if (!bitmap) {
    DropEntry(entry);
    return 0;
  }
  {
    ScopedCreatedDC dc(CreateCompatibleDC(nullptr));
    ScopedSelection selection(dc.Get(), bitmap);
    if (selection) {
      RECT whole{0, 0, width, height};
      FillRect(dc.Get(), &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
  }
  BITMAP described{};
  GetObjectA(bitmap, sizeof described, &described);
  FillRecord(entry, bitmap, described, flags, false);
  return CreationResult(*entry, number);
}

}  // namespace

std::intptr_t CreateImageObject(ImageNumber number, int width, int height) {
  return CreateBlackImage(number, width, height, IMAGE_DEVICE_DEPENDENT, 0);
}

std::intptr_t CreateRowImageObject(ImageNumber number, int width, int height) {
  if (width < 1 || height < 1) {
    // The number is emptied as by any failed creation.
    if (number != -1) FreeImageObject(number);
    return 0;
  }
  return CreateBlackImage(number, width, height, 0, 24);
}

std::intptr_t CatchIconImage(ImageNumber number, const void* icon_file, std::size_t size) {
  Entry* entry = PrepareEntry(number);
  if (!entry) return 0;
  IconImageSpan span{};
  if (!FindFirstIconImage(icon_file, size, &span)) {
    DropEntry(entry);
    return 0;
  }

  runtime::ScopedIcon icon;
  {
    // The system may write to the bits it is given: it gets a copy of its own.
    std::unique_ptr<BYTE[]> copy(new (std::nothrow) BYTE[span.size]);
    if (copy) {
      const auto* image = static_cast<const BYTE*>(icon_file) + span.offset;
      std::copy(image, image + span.size, copy.get());
      const auto count = static_cast<DWORD>(span.size);
      icon.Reset(CreateIconFromResourceEx(copy.get(), count, TRUE, kIconFormatVersion, span.width, span.height,
                                          LR_DEFAULTCOLOR));
      if (!icon && span.bitCount != 16) icon.Reset(CreateIconFromResource(copy.get(), count, TRUE, kIconFormatVersion));
    }
  }
  if (!icon) {
    DropEntry(entry);
    return 0;
  }

  const runtime::ScopedIconInfo icon_parts(icon.Get());
  if (!icon_parts) {
    DropEntry(entry);
    return 0;
  }
  const ICONINFO& parts = icon_parts.Get();
  BITMAP described{};
  if (parts.hbmColor) {
    GetObjectA(parts.hbmColor, sizeof described, &described);
  } else if (parts.hbmMask) {
    // A monochrome icon has no colour bitmap: its mask holds both halves.
    GetObjectA(parts.hbmMask, sizeof described, &described);
    described.bmHeight /= 2;
  }
  FillRecord(entry, icon.Release(), described, 0, true);
  return CreationResult(*entry, number);
}

int IsImageObject(ImageNumber image) {
  return FindEntry(image) ? 1 : 0;
}

std::intptr_t ImageObjectHandle(ImageNumber image) {
  const Entry* entry = FindEntry(image);
  return entry ? entry->record.handle : 0;
}

int ReadImageRecord(ImageNumber image, ImageRecord* record) {
  const Entry* entry = FindEntry(image);
  if (!entry) return 0;
  if (record) *record = entry->record;
  return 1;
}

std::size_t ImageTableSize() {
  return state.table.size();
}

void FreeImageObject(ImageNumber image) {
  if (image == -1) return;
  Entry* entry = FindEntry(image);
  if (!entry) return;
  const auto handle = reinterpret_cast<HANDLE>(entry->record.handle);
  // A bitmap still selected as the drawing target could not be deleted.
  if (state.drawing.target && state.drawing.targetBitmap == handle) StopDrawing();
  if (entry->icon)
    DestroyIcon(static_cast<HICON>(handle));
  else
    DeleteObject(handle);
  if (IsTableNumber(image))
    *entry = Entry{};
  else
    DropEntry(entry);
}

void FreeAllImageObjects() {
  for (std::size_t number = 0; number < state.table.size(); ++number)
    if (state.table[number].record.handle) FreeImageObject(static_cast<ImageNumber>(number));
  // Oldest first: the list keeps the newest at its front.
  while (!state.unnumbered.empty()) FreeImageObject(IdOf(state.unnumbered.back()));
}

int StartDrawingOnImage(ImageNumber image) {
  StopDrawing();
  const Entry* entry = FindEntry(image);
  if (!entry || entry->icon) return 0;
  ScopedCreatedDC dc(CreateCompatibleDC(nullptr));
  if (!dc) return 0;
  const auto bitmap = reinterpret_cast<HGDIOBJ>(entry->record.handle);
  ScopedSelection bitmap_selection(dc.Get(), bitmap);
  if (!bitmap_selection) return 0;
  state.drawing.brushSelection = ScopedSelection(dc.Get(), state.drawing.defaultBrush);
  state.drawing.penSelection = ScopedSelection(dc.Get(), state.drawing.defaultPen);
  state.drawing.bitmapSelection = std::move(bitmap_selection);
  state.drawing.target = std::move(dc);
  state.drawing.targetBitmap = bitmap;
  state.drawing.frontColour = 0;
  state.drawing.fillBrush.Reset(CreateSolidBrush(RGB(0, 0, 0)));
  return 1;
}

void StopDrawing() {
  if (!state.drawing.target) return;
  state.drawing.brushSelection.Reset();
  state.drawing.penSelection.Reset();
  state.drawing.fillBrush.Reset();
  state.drawing.bitmapSelection.Reset();
  state.drawing.target.Reset();
  state.drawing.targetBitmap = nullptr;
}

namespace {

// A whole bitmap of 24 or 32 bits onto a bottom-up 24-bit DIB section of its size at (0, 0):
// GetDIBits straight into the section's bits gives the pixels BitBlt would, without the
// intermediate copy in the section's format that the system makes for a BitBlt between
// two formats. False (nothing drawn) where that does not apply.
bool CopyIntoSectionBits(HGDIOBJ bitmap, const BITMAP& source, int x, int y) {
  // From fewer bits the two may round colours apart (or BitBlt uses the DC's colours).
  if (x != 0 || y != 0 || source.bmBitsPixel < 24) return false;
  DIBSECTION target{};
  if (GetObjectW(state.drawing.targetBitmap, sizeof target, &target) != static_cast<int>(sizeof target)) return false;
  const BITMAPINFOHEADER& layout = target.dsBmih;
  if (!target.dsBm.bmBits || layout.biCompression != BI_RGB || layout.biBitCount != 24) return false;
  if (layout.biWidth != source.bmWidth || layout.biHeight != source.bmHeight) return false;
  BITMAPINFO info{};
  info.bmiHeader = layout;
  GdiFlush();  // nothing the system still owes the section may land on top afterwards
  return GetDIBits(state.drawing.target.Get(), static_cast<HBITMAP>(bitmap), 0, static_cast<UINT>(source.bmHeight),
                   target.dsBm.bmBits, &info, DIB_RGB_COLORS) == source.bmHeight;
}

}  // namespace

void DrawBitmap(std::intptr_t bitmap_or_icon, int x, int y) {
  if (!state.drawing.target) return;
  const auto handle = reinterpret_cast<HGDIOBJ>(bitmap_or_icon);
  if (GetObjectType(handle) != OBJ_BITMAP) {
    DrawIconEx(state.drawing.target.Get(), x, y, static_cast<HICON>(handle), 0, 0, 0, nullptr, DI_NORMAL);
    return;
  }
  BITMAP described{};
  if (!GetObjectA(handle, sizeof described, &described)) return;
  if (CopyIntoSectionBits(handle, described, x, y)) return;
  ScopedCreatedDC source(CreateCompatibleDC(state.drawing.target.Get()));
  ScopedSelection selection(source.Get(), handle);
  if (!selection) return;
  BitBlt(state.drawing.target.Get(), x, y, described.bmWidth, described.bmHeight, source.Get(), 0, 0, SRCCOPY);
}

void DrawLine(int x, int y, int dx, int dy, std::uint32_t colour) {
  if (!state.drawing.target) return;
  ScopedGdiObject pen(colour != state.drawing.frontColour ? CreatePen(PS_SOLID, 0, colour) : nullptr);
  ScopedSelection selection(state.drawing.target.Get(), pen.Get());
  POINT kept{};
  MoveToEx(state.drawing.target.Get(), x, y, &kept);
  LineTo(state.drawing.target.Get(), x + dx, y + dy);
  MoveToEx(state.drawing.target.Get(), kept.x, kept.y, nullptr);
}

}  // namespace ekranix::imaging
