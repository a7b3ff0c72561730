#pragma once
// Reading an icon file (.ico) held in memory, before any of it reaches the system.
//
//   offset  size  field
//   0       2     reserved, 0
//   2       2     type, 1 for icons
//   4       2     number of directory entries
//   6       16    first directory entry:
//                   +0 width, +1 height, +2 colours, +3 reserved (bytes),
//                   +4 planes, +6 bits per pixel (16-bit words),
//                   +8 byte count of the image, +12 its offset in the file (32-bit)
//   ...           the image: a 40-byte BITMAPINFOHEADER whose height counts the colour
//                 rows and the mask rows together, the palette (up to 8 bits per pixel),
//                 the colour rows, then the 1-bit mask rows; rows bottom-up, each padded
//                 to a multiple of 4 bytes.
// All numbers are little-endian. Only the first directory entry is ever used, whatever
// the count says.
#include <cstddef>

namespace ekranix::imaging {

struct IconImageSpan {
  std::size_t offset;  // where the first entry's image starts in the file
  std::size_t size;    // its byte count
  int width;           // from the image's own header
  int height;          // its stored height / 2 (the colour rows)
  int bitCount;        // bits per pixel of the colour rows
};

// Finds the first entry's image and checks everything the system will read of it against
// size: the file header words (0 and 1), the entry's byte count and offset, and the
// image's header (an uncompressed BITMAPINFOHEADER of 1, 4, 8, 16, 24 or 32 bits per pixel
// whose palette, colour rows and mask rows fit in the entry's byte count). Returns false
// for anything else, PNG-compressed entries among them.
bool FindFirstIconImage(const void* file, std::size_t size, IconImageSpan* image);

}  // namespace ekranix::imaging
