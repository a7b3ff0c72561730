#pragma once
// Numbered images, each a system bitmap or icon, and one drawing target at a time.
//
// An image is named by a number >= 0 that the caller chooses, or by the ID that a
// creation with -1 returned (non-zero, never equal to a table number). Creations return
// the system handle when given a number, the ID when given -1, 0 on failure. Every other
// operation on a number or ID that names no image does nothing and returns 0. Creating
// under a number in use first frees the image that had it; after a failed creation that
// number is empty. Numbers below -1 are refused with 0.
//
// While an image is the drawing target its bitmap is selected into the target's device
// context: end the drawing (StopDrawing) before saving it or drawing it elsewhere. Freeing
// the target ends the drawing first. Single thread; nothing here is re-entrant.
#include <cstddef>
#include <cstdint>

namespace ekranix::imaging {

using ImageNumber = std::intptr_t;  // a table number, -1 at a creation, or an ID

constexpr std::uint8_t IMAGE_DEVICE_DEPENDENT = 0x80;

// What the table holds for one image.
struct ImageRecord {
  std::intptr_t handle;  // HBITMAP or HICON; 0 when the entry is empty
  std::int16_t width;
  std::int16_t height;
  std::uint8_t depth;  // bits per pixel of the bitmap (of an icon: of its colour bitmap)
  std::uint8_t flags;  // IMAGE_DEVICE_DEPENDENT for a display-compatible bitmap, else 0
};

// Creation numbers run from 0 to MAX_IMAGE_NUMBER; larger ones are refused with 0. Windows
// never maps the lowest 64 KB, so an ID (an address) never equals a table number.
constexpr ImageNumber MAX_IMAGE_NUMBER = 0xFFFF;

// Start-up, before anything else of this module; and once at shut-down.
void InitImageObjects();
void InitDrawing();
void FreeAllImageObjects();

// Images. Handles are HBITMAP or HICON values. CreateImageObject makes a black
// display-compatible bitmap.
std::intptr_t CreateImageObject(ImageNumber number, int width, int height);
// The same, but the bitmap is a bottom-up 24-bit DIB section (flags 0): its bits are laid
// out as the pixel buffer of image_saving.h, so SaveImageObject hands them to the writer
// where they lie instead of converting a copy. 0 for a side below 1.
std::intptr_t CreateRowImageObject(ImageNumber number, int width, int height);
std::intptr_t CatchIconImage(ImageNumber number, const void* icon_file, std::size_t size);
int IsImageObject(ImageNumber image);
std::intptr_t ImageObjectHandle(ImageNumber image);
void FreeImageObject(ImageNumber image);

// The bitmap behind an image: display-compatible with IMAGE_DEVICE_DEPENDENT in flags,
// otherwise a bottom-up DIB section of depth bits per pixel. Returns an HBITMAP or 0.
std::intptr_t CreateImageBitmap(int width, int height, std::uint8_t flags, int depth);

// Copies an image's record; returns 0 (and leaves *record alone) when there is no image.
int ReadImageRecord(ImageNumber image, ImageRecord* record);

// Drawing, on the one current target. Colours are COLORREF values (0x00BBGGRR).
// StartDrawingOnImage ends any drawing first; it returns 0 for a missing image and for an
// icon, which cannot be drawn on. Without a target DrawBitmap and DrawLine do nothing.
int StartDrawingOnImage(ImageNumber image);
void StopDrawing();
// A bitmap is copied whole at its own size; any other handle is drawn as an icon with its
// mask. The bitmap must not be selected into any device context.
void DrawBitmap(std::intptr_t bitmap_or_icon, int x, int y);
// From (x, y) up to, not including, (x + dx, y + dy), one pixel wide. The end point is not
// painted, so dx = dy = 0 paints nothing.
void DrawLine(int x, int y, int dx, int dy, std::uint32_t colour);

}  // namespace ekranix::imaging
