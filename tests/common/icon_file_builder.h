#pragma once
// Builds icon files (.ico) in memory for tests: uncompressed images of 24 or 32 bits per
// pixel, each pixel given as 0x00RRGGBB (plus alpha in the top byte for 32 bits) with a
// mask bit per pixel (true = transparent).
#include <cstdint>
#include <functional>
#include <vector>

namespace ekranix::testing {

struct TestIconImage {
  int width = 16;
  int height = 16;
  int bitCount = 24;
  // Colour and mask of pixel (x, y), y counted from the top.
  std::function<std::uint32_t(int x, int y)> colour = [](int, int) { return 0x00FF0000u; };
  std::function<bool(int x, int y)> transparent = [](int, int) { return false; };
};

inline void PutWord(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutLong(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The image bytes of one directory entry: BITMAPINFOHEADER, colour rows, mask rows.
inline std::vector<std::uint8_t> BuildIconImage(const TestIconImage& image) {
  const int colour_stride = (image.width * image.bitCount + 31) / 32 * 4;
  const int mask_stride = (image.width + 31) / 32 * 4;
  std::vector<std::uint8_t> out(40 + (colour_stride + mask_stride) * image.height, 0);
  PutLong(out, 0, 40);
  PutLong(out, 4, static_cast<std::uint32_t>(image.width));
  PutLong(out, 8, static_cast<std::uint32_t>(image.height * 2));
  PutWord(out, 12, 1);
  PutWord(out, 14, static_cast<std::uint32_t>(image.bitCount));
  PutLong(out, 20, static_cast<std::uint32_t>((colour_stride + mask_stride) * image.height));
  const int bytes_per_pixel = image.bitCount / 8;
  for (int row = 0; row < image.height; ++row) {
    const int y = image.height - 1 - row;  // bottom-up
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t c = image.colour(x, y);
      const std::size_t at = 40 + static_cast<std::size_t>(row) * colour_stride + x * bytes_per_pixel;
      for (int i = 0; i < bytes_per_pixel; ++i) out[at + i] = static_cast<std::uint8_t>(c >> (8 * i));
      if (image.transparent(x, y)) {
        const std::size_t mask_at = 40 + static_cast<std::size_t>(colour_stride) * image.height +
                                    static_cast<std::size_t>(row) * mask_stride + x / 8;
        out[mask_at] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  return out;
}

// A whole file with one directory entry per image, images stored in the same order.
inline std::vector<std::uint8_t> BuildIconFile(const std::vector<TestIconImage>& images) {
  std::vector<std::uint8_t> out(6 + 16 * images.size(), 0);
  PutWord(out, 2, 1);
  PutWord(out, 4, static_cast<std::uint32_t>(images.size()));
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::vector<std::uint8_t> bits = BuildIconImage(images[i]);
    const std::size_t entry = 6 + 16 * i;
    out[entry] = static_cast<std::uint8_t>(images[i].width);
    out[entry + 1] = static_cast<std::uint8_t>(images[i].height);
    PutWord(out, entry + 4, 1);
    PutWord(out, entry + 6, static_cast<std::uint32_t>(images[i].bitCount));
    PutLong(out, entry + 8, static_cast<std::uint32_t>(bits.size()));
    PutLong(out, entry + 12, static_cast<std::uint32_t>(out.size()));
    out.insert(out.end(), bits.begin(), bits.end());
  }
  return out;
}

}  // namespace ekranix::testing
