#pragma once
// Numbered images, each a system bitmap or icon, and one drawing target at a time.
//
// An image is named by a number >= 0 that the caller chooses, or by the ID that a
// creation with -1 returned (non-zero, never equal to a table number). Creations return
// the system handle when given a number, the ID when given -1, 0 on failure. Every other
// operation on a number or ID that names no image does nothing and returns 0.
#include <cstddef>
#include <cstdint>

namespace ekranix::imaging {

using ImageNumber = std::intptr_t;  // a table number, -1 at a creation, or an ID

constexpr std::uint8_t IMAGE_DEVICE_DEPENDENT = 0x80;

// Start-up, before anything else of this module; and once at shut-down.
void InitImageObjects();
void InitDrawing();
void FreeAllImageObjects();

// Images. Handles are HBITMAP or HICON values.
std::intptr_t CreateImageObject(ImageNumber number, int width, int height);
std::intptr_t CatchIconImage(ImageNumber number, const void* icon_file, std::size_t size);
int IsImageObject(ImageNumber image);
std::intptr_t ImageObjectHandle(ImageNumber image);
void FreeImageObject(ImageNumber image);

// Drawing, on the one current target. Colours are COLORREF values (0x00BBGGRR).
int StartDrawingOnImage(ImageNumber image);
void StopDrawing();
void DrawBitmap(std::intptr_t bitmap_or_icon, int x, int y);
void DrawLine(int x, int y, int dx, int dy, std::uint32_t colour);

}  // namespace ekranix::imaging
