// The PNG encoder, its files decoded back with libpng and their chunks read with zlib.
#include <gtest/gtest.h>

#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "../common/image_files.h"
#include "imaging/image_saving_testing.h"
#include "imaging/parallel_deflate.h"
#include "imaging/png_encoder.h"
#include "scratch_folder.h"

using namespace ekranix::imaging;
using namespace ekranix::testing;

namespace {

Bytes Encode(const Picture& picture, int quality = 7, int* result = nullptr) {
  const RowBuffer rows = MakeRows(picture);
  ScratchFolder folder;
  const std::string path = folder.File("picture.png");
  const int written = PngEncodeFile(path.c_str(), rows.rows(), rows.width, rows.height, rows.stride, quality);
  if (result) *result = written;
  return ReadFileBytes(path);
}

// The file written on a given number of workers; empty when the writer failed.
Bytes EncodeOnWorkers(const Picture& picture, int workers) {
  const RowBuffer rows = MakeRows(picture);
  ScratchFolder folder;
  const std::string path = folder.File("picture.png");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return {};
  const int written = WritePngStream(file, rows.rows(), rows.width, rows.height, rows.stride, workers);
  std::fclose(file);
  return written ? ReadFileBytes(path) : Bytes{};
}

// ImageMagick's reading of a PNG file: its pixels as 8-bit RGB, top row first.
Bytes ImageMagickPixels(const Bytes& file) {
  ScratchFolder folder;
  const std::string png = folder.File("in.png"), rgb = folder.File("out.rgb");
  std::FILE* out = std::fopen(png.c_str(), "wb");
  if (!out) return {};
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
  const std::string command = "/usr/bin/convert '" + png + "' -depth 8 'rgb:" + rgb + "'";
  if (std::system(command.c_str()) != 0) return {};
  return ReadFileBytes(rgb);
}

Bytes RgbBytes(const Picture& picture) {
  Bytes rgb;
  for (std::uint32_t c : picture.pixels) rgb.insert(rgb.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
  return rgb;
}

Picture Noise(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  return MakePicture(width, height, [&](int, int) { return static_cast<std::uint32_t>(random()); });
}

// The pixel bytes of inflated image data (filter byte and 3 x width bytes a row), the
// filters undone as the PNG format defines them; the filter types go to *types.
Bytes Unfiltered(const Bytes& data, int width, int height, std::vector<int>* types = nullptr) {
  const std::size_t bytes = 3 * static_cast<std::size_t>(width);
  Bytes pixels(bytes * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = &data[static_cast<std::size_t>(y) * (bytes + 1)];
    std::uint8_t* row = &pixels[static_cast<std::size_t>(y) * bytes];
    const std::uint8_t* up = y ? row - bytes : nullptr;
    if (types) types->push_back(in[0]);
    for (std::size_t i = 0; i < bytes; ++i) {
      const int a = i >= 3 ? row[i - 3] : 0, b = up ? up[i] : 0, c = up && i >= 3 ? up[i - 3] : 0;
      int predicted = 0;
      switch (in[0]) {
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: break;
      }
      row[i] = static_cast<std::uint8_t>(in[1 + i] + predicted);
    }
  }
  return pixels;
}

std::vector<std::string> TypesOf(const std::vector<PngChunk>& chunks) {
  std::vector<std::string> types;
  for (const PngChunk& chunk : chunks) types.push_back(chunk.type);
  return types;
}

TEST(PngEncoder, RegisteringThreeTimesRegistersOnce) {
  const int before = RegisteredImageEncoderCount();
  RegisterPngEncoder();
  RegisterPngEncoder();
  RegisterPngEncoder();
  EXPECT_EQ(RegisteredImageEncoderCount(), before + 1);
  ASSERT_NE(FindImageEncoder(IMAGE_FORMAT_PNG), nullptr);
  EXPECT_EQ(FindImageEncoder(IMAGE_FORMAT_PNG)->callback, &PngEncodeFile);
}

TEST(PngEncoder, QualityChangesNoByte) {
  const Picture picture = Noise(37, 11, 1);
  const Bytes seven = Encode(picture, 7);
  ASSERT_FALSE(seven.empty());
  EXPECT_EQ(Encode(picture, 0), seven);
  EXPECT_EQ(Encode(picture, 10), seven);
  EXPECT_EQ(Encode(picture, -40), seven);
}

TEST(PngEncoder, OnePixelFileHoldsHeaderOneDataChunkAndEnd) {
  int result = 0;
  const Bytes file = Encode(MakePicture(1, 1, [](int, int) { return 0x102030u; }), 7, &result);
  EXPECT_EQ(result, 1);
  const std::vector<PngChunk> chunks = PngChunks(file);
  ASSERT_EQ(TypesOf(chunks), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  EXPECT_EQ(chunks[0].totalSize, 25u);
  EXPECT_EQ(chunks[2].totalSize, 12u);
  // width 1, height 1, 8 bits, truecolour, deflate, filter method 0, no interlace
  EXPECT_EQ(chunks[0].data, (Bytes{0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0}));
  EXPECT_EQ(file.size(), 8 + 25 + chunks[1].totalSize + 12);
  EXPECT_EQ(InflatedImageData(chunks), (Bytes{0, 0x10, 0x20, 0x30}));
}

TEST(PngEncoder, TopRowGoesFirstAndPixelsComeBackExactly) {
  const Picture picture = MakePicture(13, 7, [](int x, int y) -> std::uint32_t {
    if (x == 0 && y == 0) return 0x0000FF;
    if (x == 0 && y == 6) return 0xFF0000;
    return static_cast<std::uint32_t>(x * 0x0B0301 + y * 0x011F07);
  });
  const Picture back = DecodePng(Encode(picture));
  ASSERT_EQ(back.width, 13);
  ASSERT_EQ(back.height, 7);
  EXPECT_EQ(back.at(0, 0), 0x0000FFu);
  EXPECT_EQ(back.at(0, 6), 0xFF0000u);
  EXPECT_EQ(back.pixels, picture.pixels);
}

TEST(PngEncoder, RowsHoldAFilterTypeAndThreeBytesAPixel) {
  for (int width : {4, 5}) {
    SCOPED_TRACE(width);
    const Picture picture = Noise(width, 3, static_cast<unsigned>(width));
    const Bytes rows = InflatedImageData(PngChunks(Encode(picture)));
    const std::size_t row_size = 1 + 3 * static_cast<std::size_t>(width);
    ASSERT_EQ(rows.size(), 3 * row_size);
    std::vector<int> types;
    EXPECT_TRUE(Unfiltered(rows, width, 3, &types) == RgbBytes(picture));
    for (int type : types) EXPECT_LE(type, 4);
  }
}

// Pictures made so that one filter type leaves nothing but zeros in every row after the
// first, and the others do not: each of those rows must be written with that type. The
// top row has no row above, so Up, Average and Paeth see zeros there.
TEST(PngEncoder, EachRowTakesTheTypeWhoseBytesSumLeast) {
  const int width = 24, height = 6;
  std::mt19937 random(11);
  std::vector<std::uint32_t> top(width);
  for (std::uint32_t& c : top) c = static_cast<std::uint32_t>(random()) | 0x808080u;
  // Average: each channel is the mean of its left and upper neighbours (0 left of the edge).
  std::vector<std::uint32_t> averaged(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t c = 0;
      if (y == 0) {
        c = top[x];
      } else {
        for (int shift : {0, 8, 16}) {
          const unsigned left = x ? (averaged[y * width + x - 1] >> shift) & 0xFF : 0;
          const unsigned up = (averaged[(y - 1) * width + x] >> shift) & 0xFF;
          c |= ((left + up) / 2) << shift;
        }
      }
      averaged[y * width + x] = c;
    }
  const struct {
    const char* what;
    Picture picture;
    int type;  // of rows 1 and later
  } cases[] = {
      {"every row the same noise: Up", MakePicture(width, height, [&](int x, int) { return top[x]; }), 2},
      // Sub leaves the first pixel of a row (3 or -4 a channel), Paeth and Up its difference
      // from the row above (7 or -7).
      {"each row one colour, far from the one above: Sub",
       MakePicture(width, height, [&](int, int y) { return y % 2 ? 0x030303u : 0xFCFCFCu; }), 1},
      {"columns on the left, rows on the right: Paeth", MakePicture(width, height, [&](int x, int y) {
         return x < width / 2 ? top[x] : top[(y * 7) % width] ^ 0x00FF00u;
       }), 4},
      {"the mean of left and above: Average",
       MakePicture(width, height, [&](int x, int y) { return averaged[y * width + x]; }), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes rows = InflatedImageData(PngChunks(Encode(c.picture)));
    std::vector<int> types;
    ASSERT_TRUE(Unfiltered(rows, width, height, &types) == RgbBytes(c.picture));
    for (int y = 1; y < height; ++y) EXPECT_EQ(types[y], c.type) << "row " << y;
  }
  // A top row of one colour: Sub leaves only its first pixel.
  std::vector<int> types;
  const Picture flat = MakePicture(width, 2, [](int, int) { return 0x7F6E5Du; });
  Unfiltered(InflatedImageData(PngChunks(Encode(flat))), width, 2, &types);
  EXPECT_EQ(types[0], 1);
}

// A photo-like picture (smooth shading with a little noise) is written smaller than its
// rows without filters would be, deflated at the same level.
TEST(PngEncoder, FiltersMakePhotoLikePicturesSmaller) {
  std::mt19937 random(5);
  const int width = 640, height = 360;
  const Picture photo = MakePicture(width, height, [&](int x, int y) -> std::uint32_t {
    const unsigned noise = random() % 9;
    const unsigned r = (x * 255 / width + noise) & 0xFF, g = (y * 255 / height + noise) & 0xFF,
                   b = ((x + y) * 127 / (width + height) + noise) & 0xFF;
    return (r << 16) | (g << 8) | b;
  });
  const Bytes file = Encode(photo);
  Bytes raw;
  const Bytes rgb = RgbBytes(photo);
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), rgb.begin() + y * 3 * width, rgb.begin() + (y + 1) * 3 * width);
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes unfiltered(size);
  ASSERT_EQ(compress2(unfiltered.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
  EXPECT_LT(static_cast<double>(file.size()), 0.8 * static_cast<double>(size));
  EXPECT_EQ(DecodePng(file).pixels, photo.pixels);
}

TEST(PngEncoder, LargePictureIsSplitIntoSmallDataChunksAtTheHighestLevel) {
  // Noise does not shrink: its stream is more than one chunk.
  const Picture picture = Noise(700, 600, 7);
  const std::vector<PngChunk> chunks = PngChunks(Encode(picture));
  ASSERT_GE(chunks.size(), 4u);
  EXPECT_EQ(chunks.front().type, "IHDR");
  EXPECT_EQ(chunks.back().type, "IEND");
  int data_chunks = 0;
  for (std::size_t i = 1; i + 1 < chunks.size(); ++i) {
    EXPECT_EQ(chunks[i].type, "IDAT") << "chunk " << i;  // no gamma, time, text or any other
    EXPECT_LE(chunks[i].data.size(), PNG_DATA_CHUNK_SIZE);
    ++data_chunks;
  }
  EXPECT_GT(data_chunks, 1);
  // The zlib header: deflate, and the level field of the highest compression.
  const Bytes& first = chunks[1].data;
  EXPECT_EQ(first[0] & 0x0F, 8);
  EXPECT_EQ(first[1] >> 6, 3);
  const Bytes rows = InflatedImageData(chunks);
  ASSERT_EQ(rows.size(), 600u * 2101u);
  EXPECT_TRUE(Unfiltered(rows, 700, 600) == RgbBytes(picture));
  EXPECT_EQ(DecodePng(Encode(picture)).pixels, picture.pixels);
}

TEST(PngEncoder, MissingFolderGivesZeroAndNoFile) {
  ScratchFolder folder;
  const std::string path = folder.File("missing/picture.png");
  const RowBuffer rows = MakeRows(Noise(8, 8, 3));
  EXPECT_EQ(PngEncodeFile(path.c_str(), rows.rows(), 8, 8, rows.stride, 7), 0);
  EXPECT_FALSE(FileExists(path));
}

TEST(PngEncoder, LibraryErrorsReturnZeroSilently) {
  ScratchFolder folder;
  const std::string path = folder.File("empty.png");
  const unsigned char rows[16] = {};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(PngEncodeFile(path.c_str(), rows, 0, 1, 4, 7), 0);
  EXPECT_EQ(PngEncodeFile(path.c_str(), rows, 1, 0, 4, 7), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// A full disk: every write fails once the stream's buffer is handed on.
TEST(PngEncoder, FailedWritesGiveZero) {
  const RowBuffer rows = MakeRows(Noise(700, 400, 4));
  for (int workers : {1, 4}) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(WritePngStream(full, rows.rows(), rows.width, rows.height, rows.stride, workers), 0) << workers;
    std::fclose(full);
  }
}

// A desktop-like picture: flat areas, stripes and noisy patches.
Picture Desktop(int width, int height) {
  std::mt19937 random(static_cast<unsigned>(width * 31 + height));
  return MakePicture(width, height, [&](int x, int y) -> std::uint32_t {
    if ((x / 40 + y / 25) % 5 == 0) return static_cast<std::uint32_t>(random());
    return (x / 8 % 3) ? 0xD4D0C8u : static_cast<std::uint32_t>(0x102030 * (y % 7));
  });
}

// The same picture written by libpng at level 9 with every filter type to choose from (it
// picks by the sum of absolute values and deflates with its defaults for filtered rows).
Bytes LibpngFile(const Picture& picture) {
  Bytes file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &file,
      [](png_structp p, png_bytep data, png_size_t size) {
        auto* out = static_cast<Bytes*>(png_get_io_ptr(p));
        out->insert(out->end(), data, data + size);
      },
      nullptr);
  png_set_compression_level(png, 9);
  png_set_filter(png, 0, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  const Bytes rgb = RgbBytes(picture);
  for (int y = 0; y < picture.height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgb.data() + static_cast<std::size_t>(y) * 3 * picture.width));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file;
}

// A desktop-like picture (flat areas, stripes, noise) and a smooth one (a soft gradient
// with a little grain): both files no larger than libpng's, though ours are cut into blocks.
TEST(PngEncoder, FilesAreNoLargerThanLibpngsAtLevel9WithItsOwnFilters) {
  std::mt19937 random(8);
  const struct {
    const char* what;
    Picture picture;
  } cases[] = {
      {"desktop", Desktop(800, 450)},
      {"smooth", MakePicture(800, 450, [&](int x, int y) -> std::uint32_t {
         const double u = x / 800.0, v = y / 450.0;
         const unsigned grain = random() % 3;
         const auto channel = [&](double value) { return static_cast<std::uint32_t>(value * 250) + grain; };
         return (channel(u * v) << 16) | (channel(0.5 + 0.5 * std::sin(6 * u + 3 * v)) << 8) | channel(1 - v);
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes ours = Encode(c.picture);
    const Bytes theirs = LibpngFile(c.picture);
    ASSERT_FALSE(theirs.empty());
    EXPECT_LE(ours.size(), theirs.size());
    EXPECT_EQ(DecodePng(ours).pixels, c.picture.pixels);
  }
}

// Rows of 341 pixels are 1024 bytes with their filter byte: 128 of them are exactly one
// block of the stream, 129 one block and one row.
TEST(PngEncoder, SameBytesOnAnyNumberOfWorkersAndTheSamePixelsForEveryReader) {
  static_assert(DEFLATE_BLOCK_SIZE == 128 * 1024);
  const struct {
    int width, height;
  } sizes[] = {{1, 1}, {341, 50}, {341, 128}, {341, 129}, {700, 400}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    const Picture picture = Desktop(size.width, size.height);
    const Bytes one = EncodeOnWorkers(picture, 1);
    ASSERT_FALSE(one.empty());
    for (int workers : {2, 3, 8}) {
      EXPECT_TRUE(EncodeOnWorkers(picture, workers) == one) << workers << " workers";
    }
    EXPECT_TRUE(Encode(picture) == one) << "PngEncodeFile";

    const std::vector<PngChunk> chunks = PngChunks(one);
    ASSERT_GE(chunks.size(), 3u);
    for (std::size_t i = 1; i + 1 < chunks.size(); ++i) {
      EXPECT_EQ(chunks[i].type, "IDAT");
      if (i + 2 < chunks.size()) {
        EXPECT_EQ(chunks[i].data.size(), PNG_DATA_CHUNK_SIZE) << "only the last one is shorter";
      }
    }
    const Bytes rows = InflatedImageData(chunks);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(size.height) * (1 + 3 * size.width));
    const Bytes rgb = RgbBytes(picture);
    EXPECT_TRUE(Unfiltered(rows, size.width, size.height) == rgb);
    EXPECT_EQ(DecodePng(one).pixels, picture.pixels) << "libpng";
    EXPECT_TRUE(ImageMagickPixels(one) == rgb) << "ImageMagick";
  }
}

}  // namespace
