/*
 * Follows an icon file from its header through the first directory entry to the image's own
 * header, checking each value before it is used to reach further. The caller's result is written
 * only after the last check has passed.
 */
#include "imaging/icon_file.h"

#include <cstdint>

namespace ekranix::imaging {

namespace {

constexpr std::size_t kFileHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr std::uint32_t kUncompressed = 0;     // BI_RGB
constexpr std::int32_t kLargestSide = 0x7FFF;  // the image table keeps 16-bit sides

// Put together byte by byte, so neither the alignment of the address nor the byte order of the
// machine matters.
std::uint16_t Word(const unsigned char* at) {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t Long(const unsigned char* at) {
  return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
         (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// Bytes per row of a bitmap of width pixels at bits per pixel, padded to 4 bytes.
std::uint64_t RowBytes(std::uint64_t width, std::uint64_t bits) {
  // Rounds the bits up to whole 32-bit units: 33 pixels at 1 bit give 64 / 32 * 4 = 8 bytes.
  return (width * bits + 31) / 32 * 4;
}

bool IsIconBitCount(std::uint32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

bool FindFirstIconImage(const void* file, std::size_t size, IconImageSpan* image) {
  // These 22 bytes cover every read from the file header and the entry below.
  if (!file || size < kFileHeaderSize + kEntrySize) return false;
  const auto* bytes = static_cast<const unsigned char*>(file);
  if (Word(bytes) != 0 || Word(bytes + 2) != 1) return false;

  const unsigned char* entry = bytes + kFileHeaderSize;
  const std::uint32_t count = Long(entry + 8);
  const std::uint32_t offset = Long(entry + 12);
  // The offset is tested first so that size - offset cannot wrap. At least 40 bytes then lie
  // behind it, enough for all the header reads that follow.
  if (offset > size || count > size - offset || count < kInfoHeaderSize) return false;

  const unsigned char* header = bytes + offset;
  const std::uint32_t header_size = Long(header);
  const auto width = static_cast<std::int32_t>(Long(header + 4));
  const auto stored_height = static_cast<std::int32_t>(Long(header + 8));
  const std::uint32_t bits = Word(header + 14);
  const std::uint32_t compression = Long(header + 16);
  const std::uint32_t colours_used = Long(header + 32);
  if (header_size < kInfoHeaderSize || header_size > count) return false;
  if (width < 1 || width > kLargestSide) return false;
  // At least one colour row and one mask row; a negative height, which marks a top-down bitmap, is
  // refused here as well.
  if (stored_height < 2 || stored_height / 2 > kLargestSide) return false;
  if (!IsIconBitCount(bits) || compression != kUncompressed || colours_used > 256) return false;

  const std::uint64_t rows = static_cast<std::uint64_t>(stored_height) / 2;
  std::uint64_t palette = colours_used;
  // Zero colours used means a full palette at these depths, so 4 bits per pixel count as 16
  // entries.
  if (palette == 0 && bits <= 8) palette = std::uint64_t{1} << bits;
  // A 16 x 16 icon at 32 bits needs 40 + 0 + 64 * 16 + 4 * 16 = 1128 bytes. The sum is 64-bit
  // because the largest sides allowed above would overflow 32 bits.
  const std::uint64_t needed = header_size + palette * 4 + RowBytes(width, bits) * rows +
                               RowBytes(width, 1) * rows;
  if (needed > count) return false;

  // A null image is allowed and makes the call a check alone.
  if (image) {
    image->offset = offset;
    image->size = count;
    image->width = width;
    image->height = static_cast<int>(rows);
    image->bitCount = static_cast<int>(bits);
  }
  return true;
}

}  // namespace ekranix::imaging
