#pragma once
// What the Windows-side encoder benchmarks share: their 1920 x 1080 desktop-like picture
// (flat colour with text-like noise on the left, a photo-like ramp with grain on the
// right), as the writers take it, and the time since a moment.
#include <chrono>
#include <cstddef>
#include <vector>

#include "imaging/image_saving.h"

namespace ekranix::testing {

constexpr int BENCH_PICTURE_WIDTH = 1920;
constexpr int BENCH_PICTURE_HEIGHT = 1080;

// The picture's rows, ImageRowStride(BENCH_PICTURE_WIDTH) bytes each.
inline std::vector<unsigned char> BenchPictureRows() {
  const int width = BENCH_PICTURE_WIDTH, height = BENCH_PICTURE_HEIGHT;
  const int stride = imaging::ImageRowStride(width);
  std::vector<unsigned char> rows(static_cast<std::size_t>(stride) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 3 * width; ++x) {
      const unsigned noise = (static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u) >> 24;
      const bool photo = x >= 3 * width / 2;
      rows[static_cast<std::size_t>(y) * stride + x] =
          static_cast<unsigned char>(photo ? (x / 3 + y) / 4 + noise % 16 : ((x / 24 + y / 14) % 9 ? 0xD4 : noise));
    }
  return rows;
}

inline double MillisecondsSince(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace ekranix::testing
