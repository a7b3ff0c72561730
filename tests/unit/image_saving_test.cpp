// The pixel buffer's stride, the encoder registry and the BMP layout, to the byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../common/image_files.h"
#include "imaging/image_saving.h"
#include "imaging/image_saving_testing.h"
#include "imaging/jpeg_encoder.h"
#include "imaging/png_encoder.h"
#include "scratch_folder.h"

using namespace ekranix::imaging;
using namespace ekranix::testing;

namespace {

TEST(ImageSaving, StrideIsThreeBytesAPixelRoundedUpToFour) {
  // Width 5 needs 15 bytes and takes 16; 1366 needs 4098 and takes 4100. Multiples of 4 need no
  // padding.
  const int cases[][2] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {6, 20}, {7, 24}, {8, 24},
                          {1024, 3072}, {1366, 4100}, {1920, 5760}};
  for (const auto& c : cases) EXPECT_EQ(ImageRowStride(c[0]), c[1]) << "width " << c[0];
  for (int width = 1; width <= 64; ++width) EXPECT_EQ(ImageRowStride(width), (3 * width + 3) / 4 * 4);
}

TEST(ImageSaving, StartUpOrderPutsJpegInSlotZeroAndPngInSlotOne) {
  // The registry is shared by the whole process, so this holds only if nothing has registered an
  // encoder before. Within one run this test must therefore stay ahead of the others that
  // register.
  ASSERT_EQ(RegisteredImageEncoderCount(), 0);
  RegisterJpegEncoder();
  RegisterPngEncoder();
  ASSERT_EQ(RegisteredImageEncoderCount(), 2);
  EXPECT_EQ(RegisteredImageEncoder(0)->tag, IMAGE_FORMAT_JPEG);
  EXPECT_EQ(RegisteredImageEncoder(0)->callback, &JpegEncodeFile);
  EXPECT_EQ(RegisteredImageEncoder(1)->tag, IMAGE_FORMAT_PNG);
  EXPECT_EQ(RegisteredImageEncoder(1)->callback, &PngEncodeFile);
  // An index outside the registered records gives null on either side, not a fault.
  EXPECT_EQ(RegisteredImageEncoder(2), nullptr);
  EXPECT_EQ(RegisteredImageEncoder(-1), nullptr);
  // The tags spell their formats in memory.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&IMAGE_FORMAT_JPEG), 4), "JPEG");
  // The length is given because the tag ends in a zero byte, where a plain string literal would be
  // cut to three characters.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&IMAGE_FORMAT_PNG), 4), std::string("PNG\0", 4));

  ScratchFolder folder;
  // Left half red, right half blue.
  const RowBuffer rows = MakeRows(MakePicture(8, 8, [](int x, int) { return x < 4 ? 0xFF0000u : 0x0000FFu; }));
  const std::string jpeg = folder.File("a.jpeg"), png = folder.File("a.png");
  EXPECT_EQ(RunImageEncoder(IMAGE_FORMAT_JPEG, jpeg.c_str(), rows.rows(), 8, 8, rows.stride, 7), 1);
  EXPECT_EQ(RunImageEncoder(IMAGE_FORMAT_PNG, png.c_str(), rows.rows(), 8, 8, rows.stride, 7), 1);
  EXPECT_FALSE(DecodeJpeg(ReadFileBytes(jpeg)).empty());
  EXPECT_FALSE(DecodePng(ReadFileBytes(png)).empty());
}

struct Call {
  std::string path;
  int width, height, stride, quality;
  int callback;
};
// The callbacks are plain function pointers and cannot carry state, so they log here. Tests clear
// the log before they count.
std::vector<Call> calls;
// The return values 11 and 22 differ from each other and from the 0 for an unknown tag, so the
// result alone shows who ran.
int FirstCallback(const char* path, const unsigned char*, int w, int h, int s, int q) {
  calls.push_back({path, w, h, s, q, 1});
  return 11;
}
int SecondCallback(const char* path, const unsigned char*, int w, int h, int s, int q) {
  calls.push_back({path, w, h, s, q, 2});
  return 22;
}

TEST(ImageSaving, RegistrySearchesFromTheFirstRecordAndPassesEverythingThrough) {
  // The registry keeps the pointer and not a copy, as the comparison with &first below shows. The
  // records are static so that they outlive this test, since later ones still search the same
  // registry.
  static const EncoderRecord first{0x54534554, FirstCallback};   // "TEST"
  static const EncoderRecord second{0x54534554, SecondCallback};
  static const EncoderRecord other{0x4F544858, SecondCallback};  // "XHTO"
  // Counts from whatever is already there, so the test passes alone as well as after the one
  // above.
  const int before = RegisteredImageEncoderCount();
  RegisterImageEncoder(&first);
  RegisterImageEncoder(&second);
  RegisterImageEncoder(&other);
  // A second record with the same tag is accepted and takes a slot of its own; the search simply
  // stops at the earlier one.
  EXPECT_EQ(RegisteredImageEncoderCount(), before + 3);
  EXPECT_EQ(FindImageEncoder(0x54534554), &first);

  calls.clear();
  const unsigned char rows[64] = {};
  // The quality of -9 is deliberately out of the ordinary: the registry must hand it on unchanged
  // and leave any limit to the encoder.
  EXPECT_EQ(RunImageEncoder(0x54534554, "x.test", rows, 5, 3, 16, -9), 11);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].callback, 1);
  EXPECT_EQ(calls[0].path, "x.test");
  EXPECT_EQ(calls[0].width, 5);
  EXPECT_EQ(calls[0].height, 3);
  EXPECT_EQ(calls[0].stride, 16);
  EXPECT_EQ(calls[0].quality, -9);

  // A tag nothing registered reaches no encoder.
  calls.clear();
  // The result 0 is the same one the encoders give on failure, so an unknown format looks to the
  // caller like a failed save.
  EXPECT_EQ(RunImageEncoder(1, "x.test", rows, 5, 3, 16, 7), 0);
  EXPECT_EQ(FindImageEncoder(1), nullptr);
  EXPECT_TRUE(calls.empty());
}

BmpInfoHeader Header(int width, int height) {
  return BmpHeaderForRows(width, height);
}

TEST(ImageSaving, OneByOneBmpIsFiftyEightBytesToTheByte) {
  ScratchFolder folder;
  const std::string path = folder.File("one.bmp");
  // Fills the padding with 0x77, so that the last byte of the file shows whether padding is copied
  // from the buffer or replaced by zeros.
  const RowBuffer rows = MakeRows(MakePicture(1, 1, [](int, int) { return 0x123456u; }), 0x77);
  ASSERT_EQ(WriteBmpFile(path.c_str(), Header(1, 1), rows.rows()), 1);
  // 14 bytes of file header, 40 of info header and one padded row of 4 make 58; the pixels start
  // at 54. All numbers are little-endian.
  const Bytes expected = {
      'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,        // file header
      40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,       // size, width, height, planes, bits
      0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,         // compression, image size, resolutions
      0, 0, 0, 0, 0, 0, 0, 0,                                 // colours used, important
      0x56, 0x34, 0x12, 0x77};                                // blue, green, red, padding as held
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST(ImageSaving, BmpRowsKeepTheBufferOrderBottomRowFirst) {
  // Together these widths cover every padding: 4 has none, 1 and 5 have one byte, 6 has two and 7
  // has three.
  for (int width : {1, 4, 5, 6, 7}) {
    SCOPED_TRACE(width);
    const int height = 3;
    // Only the top-left pixel is pure red, so a flipped or shifted picture shows at once.
    const Picture picture = MakePicture(width, height, [](int x, int y) {
      return x == 0 && y == 0 ? 0xFF0000u : static_cast<std::uint32_t>(0x010203 * (x + 4 * y + 1));
    });
    const RowBuffer rows = MakeRows(picture);
    ScratchFolder folder;
    const std::string path = folder.File("rows.bmp");
    ASSERT_EQ(WriteBmpFile(path.c_str(), Header(width, height), rows.rows()), 1);
    const Bytes file = ReadFileBytes(path);
    const std::size_t stride = static_cast<std::size_t>(ImageRowStride(width));
    ASSERT_EQ(file.size(), 54 + stride * height);
    EXPECT_EQ(ReadLong(file, 2), file.size());
    EXPECT_EQ(ReadLong(file, 34), stride * height);
    // The red top-left pixel opens the last row in the file.
    const std::size_t top_left = 54 + stride * (height - 1);
    EXPECT_EQ(file[top_left], 0);
    EXPECT_EQ(file[top_left + 1], 0);
    EXPECT_EQ(file[top_left + 2], 255);
    // Compares the padding too. The buffer is cut to stride x height because it may hold more than
    // the rows.
    EXPECT_EQ(Bytes(file.begin() + 54, file.end()),
              Bytes(rows.bytes.begin(), rows.bytes.begin() + stride * height));
    const Picture back = DecodeBmp(file);
    EXPECT_EQ(back.pixels, picture.pixels);
  }
}

// The file has 2359350 bytes, so the size fields need more than their two low bytes, which the
// tiny pictures above never show.
TEST(ImageSaving, ScreenSizedBmpHasItsSizeInTheHeader) {
  const Picture picture = MakePicture(1024, 768, [](int x, int y) { return static_cast<std::uint32_t>(x * 7 + y); });
  const RowBuffer rows = MakeRows(picture);
  ScratchFolder folder;
  const std::string path = folder.File("screen.bmp");
  ASSERT_EQ(WriteBmpFile(path.c_str(), Header(1024, 768), rows.rows()), 1);
  const Bytes file = ReadFileBytes(path);
  EXPECT_EQ(file.size(), 54u + 3072u * 768u);
  EXPECT_EQ(ReadLong(file, 2), 54u + 3072u * 768u);
  EXPECT_EQ(ReadLong(file, 10), 54u);
}

TEST(ImageSaving, BmpWriterRefusesWhatItCannotLayOut) {
  ScratchFolder folder;
  const RowBuffer rows = MakeRows(MakePicture(2, 2, [](int, int) { return 0u; }));
  BmpInfoHeader palette = Header(2, 2);
  // A palette would have to stand between header and pixels, and a header longer than 40 bytes
  // would move the pixels away from 54. A negative height means rows stored top first in a BMP.
  palette.clrUsed = 2;
  BmpInfoHeader bigger = Header(2, 2);
  bigger.size = 108;
  const BmpInfoHeader cases[] = {Header(0, 2), Header(2, 0), Header(2, -2), palette, bigger};
  for (const BmpInfoHeader& header : cases) {
    const std::string path = folder.File("refused.bmp");
    EXPECT_EQ(WriteBmpFile(path.c_str(), header, rows.rows()), 0);
    // The header has to be judged before the file is opened, or a refusal would leave an empty
    // file behind.
    EXPECT_FALSE(FileExists(path));
  }
  EXPECT_EQ(WriteBmpFile(nullptr, Header(2, 2), rows.rows()), 0);
  EXPECT_EQ(WriteBmpFile("", Header(2, 2), rows.rows()), 0);
}

// Last: it fills the registry.
TEST(ImageSaving, RegistryHoldsAHundredRecordsAndIgnoresMore) {
  // Static, since the registry goes on pointing at these records after the test ends.
  static EncoderRecord records[ENCODER_TABLE_SIZE + 1];
  // Earlier tests may have taken some slots, so the loop runs until the count is full and not a
  // fixed number of times.
  for (int i = 0; RegisteredImageEncoderCount() < ENCODER_TABLE_SIZE; ++i) {
    records[i] = {static_cast<ImageFormatTag>(0x1000 + i), FirstCallback};
    RegisterImageEncoder(&records[i]);
  }
  // Lies well above the tags from 0x1000 handed out in the loop, so finding it could only mean
  // that the full table took one more.
  static const EncoderRecord extra{0x7777, SecondCallback};
  RegisterImageEncoder(&extra);
  EXPECT_EQ(RegisteredImageEncoderCount(), ENCODER_TABLE_SIZE);
  EXPECT_EQ(FindImageEncoder(0x7777), nullptr);
  // Filling the table must not disturb earlier records. JPEG is there because the start-up test
  // registered it in this same process, so this test depends on that one having run.
  EXPECT_EQ(FindImageEncoder(IMAGE_FORMAT_JPEG)->callback, &JpegEncodeFile);
}

}  // namespace
