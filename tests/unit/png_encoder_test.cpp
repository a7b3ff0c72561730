// The PNG encoder, its files decoded back with libpng and their chunks read with zlib.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "../common/image_files.h"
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

Picture Noise(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  return MakePicture(width, height, [&](int, int) { return static_cast<std::uint32_t>(random()); });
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

TEST(PngEncoder, RowsHoldAFilterByteZeroAndThreeBytesAPixel) {
  for (int width : {4, 5}) {
    SCOPED_TRACE(width);
    const Picture picture = Noise(width, 3, static_cast<unsigned>(width));
    const Bytes rows = InflatedImageData(PngChunks(Encode(picture)));
    const std::size_t row_size = 1 + 3 * static_cast<std::size_t>(width);
    ASSERT_EQ(rows.size(), 3 * row_size);
    for (int y = 0; y < 3; ++y) {
      EXPECT_EQ(rows[y * row_size], 0) << "filter of row " << y;
      for (int x = 0; x < width; ++x) {
        const std::uint32_t c = picture.at(x, y);
        const std::size_t at = y * row_size + 1 + 3 * x;
        EXPECT_EQ((rows[at] << 16) | (rows[at + 1] << 8) | rows[at + 2], c) << x << "," << y;
      }
    }
  }
}

TEST(PngEncoder, LargePictureIsSplitIntoSmallDataChunksAtTheHighestLevel) {
  const Picture picture = Noise(300, 200, 7);
  const std::vector<PngChunk> chunks = PngChunks(Encode(picture));
  ASSERT_GE(chunks.size(), 4u);
  EXPECT_EQ(chunks.front().type, "IHDR");
  EXPECT_EQ(chunks.back().type, "IEND");
  int data_chunks = 0;
  for (std::size_t i = 1; i + 1 < chunks.size(); ++i) {
    EXPECT_EQ(chunks[i].type, "IDAT") << "chunk " << i;  // no gamma, time, text or any other
    EXPECT_LE(chunks[i].data.size(), 8192u);
    ++data_chunks;
  }
  EXPECT_GT(data_chunks, 1);
  // The zlib header: deflate, and the level field of the highest compression.
  const Bytes& first = chunks[1].data;
  EXPECT_EQ(first[0] & 0x0F, 8);
  EXPECT_EQ(first[1] >> 6, 3);
  const Bytes rows = InflatedImageData(chunks);
  ASSERT_EQ(rows.size(), 200u * 901u);
  for (int y = 0; y < 200; ++y) EXPECT_EQ(rows[y * 901u], 0) << "filter of row " << y;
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

}  // namespace
