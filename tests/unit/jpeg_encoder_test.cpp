// The JPEG encoder, its files decoded back with libjpeg and their markers read: a picture of
// one strip is what libjpeg makes of it in one go, a taller one decodes to the same pixels,
// with a restart marker between strips, and the same bytes on any number of workers.
// Also built with AddressSanitizer in the fuzz tree (asan.jpeg_encoder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>
#include <string>
#include <vector>

#include "../common/image_files.h"
#include "imaging/helper_threads_testing.h"
#include "imaging/image_saving_testing.h"
#include "imaging/jpeg_encoder.h"
#include "imaging/png_encoder.h"
#include "scratch_folder.h"
#include "stand_aside_check.h"

using namespace ekranix::imaging;
using namespace ekranix::testing;

namespace {

Bytes Encode(const Picture& picture, int quality, int* result = nullptr) {
  const RowBuffer rows = MakeRows(picture);
  ScratchFolder folder;
  const std::string path = folder.File("picture.jpeg");
  const int written = JpegEncodeFile(path.c_str(), rows.rows(), rows.width, rows.height, rows.stride, quality);
  if (result) *result = written;
  return ReadFileBytes(path);
}

// Quarters: blue top left, red bottom left, green top right, white bottom right.
Picture Quarters(int side) {
  return MakePicture(side, side, [side](int x, int y) {
    const bool left = x < side / 2, top = y < side / 2;
    return left ? (top ? 0x0000FFu : 0xFF0000u) : (top ? 0x00FF00u : 0xFFFFFFu);
  });
}

// Channel values near enough to what was asked.
::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((actual >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance)
      return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
  }
  return ::testing::AssertionSuccess();
}

TEST(JpegEncoder, RegisteringThreeTimesRegistersOnce) {
  const int before = RegisteredImageEncoderCount();
  RegisterJpegEncoder();
  RegisterJpegEncoder();
  RegisterJpegEncoder();
  EXPECT_EQ(RegisteredImageEncoderCount(), before + 1);
  ASSERT_NE(FindImageEncoder(IMAGE_FORMAT_JPEG), nullptr);
  EXPECT_EQ(FindImageEncoder(IMAGE_FORMAT_JPEG)->callback, &JpegEncodeFile);
}

TEST(JpegEncoder, FileStartsWithTheJfifSegment) {
  int result = 0;
  const Bytes file = Encode(Quarters(16), 7, &result);
  EXPECT_EQ(result, 1);
  ASSERT_GE(file.size(), 20u);
  EXPECT_EQ(file[0], 0xFF);
  EXPECT_EQ(file[1], 0xD8);
  const std::vector<JpegSegment> segments = JpegSegments(file);
  ASSERT_FALSE(segments.empty());
  EXPECT_EQ(segments[0].marker, 0xE0);
  // "JFIF\0", version 1.01, density unit 0, densities 1 and 1, no thumbnail.
  const Bytes jfif = {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  EXPECT_EQ(segments[0].payload, jfif);
}

struct Tables {
  std::uint8_t frame = 0;  // 0xC0 baseline, 0xC1 extended sequential
  bool sixteenBit = false;
  int firstLuminanceValue = 0;
};

Tables ReadTables(const Bytes& file) {
  Tables tables;
  for (const JpegSegment& segment : JpegSegments(file)) {
    if (segment.marker == 0xC0 || segment.marker == 0xC1 || segment.marker == 0xC2) tables.frame = segment.marker;
    if (segment.marker != 0xDB) continue;
    for (std::size_t at = 0; at < segment.payload.size();) {
      const int precision = segment.payload[at] >> 4, id = segment.payload[at] & 15;
      if (precision) tables.sixteenBit = true;
      if (id == 0)
        tables.firstLuminanceValue = precision ? (segment.payload[at + 1] << 8) | segment.payload[at + 2]
                                               : segment.payload[at + 1];
      at += 1 + 64 * (precision ? 2 : 1);
    }
  }
  return tables;
}

TEST(JpegEncoder, EveryQualityGivesABaselineFrameWithEightBitTables_LowOnesHeldAt255) {
  // The first luminance value is 16 in the standard table, scaled by libjpeg's quality
  // scaling: q < 50 gives 5000 / q percent, q >= 50 gives 200 - 2q percent; held at 255.
  struct Case {
    int quality;
    std::uint8_t frame;
    bool sixteenBit;
    int firstLuminanceValue;
  };
  const Case cases[] = {
      {1, 0xC0, false, 255}, {5, 0xC0, false, 160}, {10, 0xC0, false, 80}, {23, 0xC0, false, 35},
      {24, 0xC0, false, 33}, {30, 0xC0, false, 27}, {50, 0xC0, false, 16}, {80, 0xC0, false, 6},
      {85, 0xC0, false, 5},  {86, 0xC0, false, 4},  {100, 0xC0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("quality " + std::to_string(c.quality));
    const Tables tables = ReadTables(Encode(Quarters(16), c.quality));
    EXPECT_EQ(tables.frame, c.frame);
    EXPECT_EQ(tables.sixteenBit, c.sixteenBit);
    EXPECT_EQ(tables.firstLuminanceValue, c.firstLuminanceValue);
  }
}

TEST(JpegEncoder, QualitiesOutsideOneToHundredAreBroughtToTheNearestEnd) {
  const Picture picture = Quarters(24);
  const Bytes hundred = Encode(picture, 100);
  const Bytes one = Encode(picture, 1);
  ASSERT_FALSE(hundred.empty());
  EXPECT_EQ(Encode(picture, 101), hundred);
  EXPECT_EQ(Encode(picture, 500), hundred);
  EXPECT_EQ(Encode(picture, 0), one);
  EXPECT_EQ(Encode(picture, -3), one);
  EXPECT_NE(Encode(picture, 99), hundred);
  EXPECT_NE(Encode(picture, 2), one);
}

TEST(JpegEncoder, NeighbouringQualitiesGiveDifferentFiles) {
  // Each percentage is its own quality: 85 and 80 are not the same file, nor 5 and 1.
  const Picture picture = MakePicture(48, 48, [](int x, int y) {
    return static_cast<std::uint32_t>((x * 29 + y * 7) % 256 << 16 | (x * y) % 256 << 8 | (3 * x + 5 * y) % 256);
  });
  for (const auto& pair : {std::pair<int, int>{85, 80}, {85, 86}, {5, 1}, {5, 9}, {99, 100}})
    EXPECT_NE(Encode(picture, pair.first), Encode(picture, pair.second)) << pair.first << " and " << pair.second;
}

TEST(JpegEncoder, TopRowGoesFirstAndColoursComeBackInOrder) {
  for (int quality : {30, 85, 100}) {
    SCOPED_TRACE(quality);
    const Picture back = DecodeJpeg(Encode(Quarters(32), quality));
    ASSERT_EQ(back.width, 32);
    ASSERT_EQ(back.height, 32);
    const int tolerance = quality == 30 ? 40 : 16;
    EXPECT_TRUE(Near(back.at(4, 4), 0x0000FF, tolerance)) << "top left";
    EXPECT_TRUE(Near(back.at(4, 27), 0xFF0000, tolerance)) << "bottom left";
    EXPECT_TRUE(Near(back.at(27, 4), 0x00FF00, tolerance)) << "top right";
    EXPECT_TRUE(Near(back.at(27, 27), 0xFFFFFF, tolerance)) << "bottom right";
  }
}

TEST(JpegEncoder, NarrowRowsWithAndWithoutPaddingConvertToTheirLastPixel) {
  // Greys survive chroma subsampling, so every pixel can be checked; the filler in the
  // padding and the spare row must not show anywhere.
  for (int width : {4, 5}) {
    SCOPED_TRACE(width);
    const Picture picture = MakePicture(width, 6, [](int x, int y) {
      const std::uint32_t grey = static_cast<std::uint32_t>(20 + 40 * x + 25 * y);
      return grey * 0x010101u;
    });
    const Picture back = DecodeJpeg(Encode(picture, 100));
    ASSERT_EQ(back.width, width);
    ASSERT_EQ(back.height, 6);
    EXPECT_LE(LargestChannelDifference(back, picture), 6);
  }
}

// libjpeg itself, given the picture top row first as red, green, blue (JCS_RGB), with the
// encoder's settings: trace level -1, defaults, the quality as given, forced to baseline.
Bytes LibjpegFromRgb(const Picture& picture, int quality) {
  Bytes rgb;
  for (std::uint32_t c : picture.pixels) {
    rgb.push_back(static_cast<std::uint8_t>(c >> 16));
    rgb.push_back(static_cast<std::uint8_t>(c >> 8));
    rgb.push_back(static_cast<std::uint8_t>(c));
  }
  jpeg_compress_struct codec;
  jpeg_error_mgr errors;
  codec.err = jpeg_std_error(&errors);
  errors.trace_level = -1;
  jpeg_create_compress(&codec);
  unsigned char* out = nullptr;
  unsigned long out_size = 0;
  jpeg_mem_dest(&codec, &out, &out_size);
  codec.image_width = static_cast<JDIMENSION>(picture.width);
  codec.image_height = static_cast<JDIMENSION>(picture.height);
  codec.input_components = 3;
  codec.in_color_space = JCS_RGB;
  jpeg_set_defaults(&codec);
  jpeg_set_quality(&codec, quality, TRUE);
  jpeg_start_compress(&codec, TRUE);
  while (codec.next_scanline < codec.image_height) {
    JSAMPROW row = &rgb[static_cast<std::size_t>(codec.next_scanline) * picture.width * 3];
    jpeg_write_scanlines(&codec, &row, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  Bytes file(out, out + out_size);
  std::free(out);
  return file;
}

TEST(JpegEncoder, FileIsWhatLibjpegMakesOfTheSamePictureInRedGreenBlue) {
  for (int width : {1, 4, 5, 17, 64}) {
    for (int quality : {1, 5, 30, 85, 100}) {
      SCOPED_TRACE("width " + std::to_string(width) + ", quality " + std::to_string(quality));
      const Picture picture = MakePicture(width, 21, [](int x, int y) {
        return static_cast<std::uint32_t>((x * 37 + y * 11) % 256 << 16 | (x * y) % 256 << 8 | (255 - 9 * y) % 256);
      });
      EXPECT_EQ(Encode(picture, quality), LibjpegFromRgb(picture, quality));
    }
  }
}

// The strips

// A desktop's kinds of blocks: flat areas, sharp-edged text-like strokes, smooth gradients
// and noise, so that every strip has large and small coefficients and bytes to stuff.
Picture Busy(int width, int height) {
  return MakePicture(width, height, [](int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    switch ((x / 24 + y / 20) % 4) {
      case 0: return 0x3A6EA5u;
      case 1: return (x % 7 < 2 || y % 9 == 0) ? 0x1E1E1Eu : 0xFFFFFFu;
      case 2: return static_cast<std::uint32_t>((x * 3) % 256 << 16 | (y * 5) % 256 << 8 | (x + y) % 256);
      default: return h & 0xFFFFFF;
    }
  });
}

// WriteJpegStream's bytes on a number of workers.
Bytes Stream(const Picture& picture, int quality, int workers) {
  const RowBuffer rows = MakeRows(picture);
  ScratchFolder folder;
  const std::string path = folder.File("stream.jpeg");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return {};
  const int written = WriteJpegStream(file, rows.rows(), rows.width, rows.height, rows.stride, quality, workers);
  std::fclose(file);
  return written ? ReadFileBytes(path) : Bytes{};
}

int StripsOf(int width, int height) {
  return (height + JpegStripRows(width) - 1) / JpegStripRows(width);
}

TEST(JpegEncoder, TallPicturesDecodeToThePixelsOfTheOneGoFile) {
  struct Case {
    int width, height, quality;
  };
  // Odd sizes, a last strip of one row, a last strip that is whole, one pixel wide, and
  // screens; at low, usual and the highest quality.
  const Case cases[] = {{37, 151, 85}, {37, 151, 30}, {37, 151, 100}, {17, 33, 85}, {1, 200, 85}, {64, 64, 85},
                        {1001, 1083, 85}, {1920, 1080, 85}, {1920, 1080, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", quality " + std::to_string(c.quality));
    ASSERT_GT(c.height, JpegStripRows(c.width)) << "a picture of several strips";
    const Picture picture = Busy(c.width, c.height);
    const Bytes ours = Encode(picture, c.quality);
    const Bytes one_go = LibjpegFromRgb(picture, c.quality);
    EXPECT_NE(ours, one_go) << "written in one go";
    int warnings = -1;
    const Picture back = DecodeJpeg(ours, &warnings);
    const Picture expected = DecodeJpeg(one_go);
    EXPECT_EQ(warnings, 0) << "libjpeg found the file corrupt";
    ASSERT_EQ(back.width, c.width);
    ASSERT_EQ(back.height, c.height);
    EXPECT_EQ(LargestChannelDifference(back, expected), 0);
  }
}

TEST(JpegEncoder, TallPictureIsTheOneGoHeadersWithARestartIntervalAndARestartMarkerBetweenStrips) {
  // Ten strips: the markers go RST0 to RST7 and start again.
  const int width = 100, height = 9 * JpegStripRows(100) + 5;
  const Picture picture = Busy(width, height);
  const Bytes ours = Encode(picture, 85);
  std::vector<JpegSegment> segments = JpegSegments(ours);
  const std::vector<JpegSegment> one_go = JpegSegments(LibjpegFromRgb(picture, 85));
  ASSERT_GE(segments.size(), 2u);
  ASSERT_EQ(segments.back().marker, 0xDA);
  // DRI just before SOS: the MCUs of one strip, 16 x 16 pixels each.
  const JpegSegment restart = segments[segments.size() - 2];
  EXPECT_EQ(restart.marker, 0xDD);
  const int interval = (width + 15) / 16 * (JpegStripRows(width) / 16);
  EXPECT_EQ(restart.payload, (Bytes{static_cast<std::uint8_t>(interval >> 8), static_cast<std::uint8_t>(interval)}));
  segments.erase(segments.end() - 2);
  // The rest is the one-go file's: its frame as tall as the picture, its tables, its scan.
  ASSERT_EQ(segments.size(), one_go.size());
  for (std::size_t i = 0; i < segments.size(); ++i) {
    EXPECT_EQ(segments[i].marker, one_go[i].marker) << i;
    EXPECT_EQ(segments[i].payload, one_go[i].payload) << "segment " << i;
  }
  // The entropy-coded data: stuffed bytes, the restart markers in turn, EOI at the end only.
  std::size_t at = 2;
  for (const JpegSegment& segment : JpegSegments(ours)) at += 4 + segment.payload.size();
  std::vector<int> restarts;
  for (; at + 1 < ours.size(); ++at) {
    if (ours[at] != 0xFF) continue;
    const std::uint8_t next = ours[at + 1];
    if (next == 0x00) continue;
    if (next == 0xD9) {
      EXPECT_EQ(at + 2, ours.size()) << "EOI before the end";
      break;
    }
    ASSERT_TRUE(next >= 0xD0 && next <= 0xD7) << "a marker " << int{next} << " inside the scan at " << at;
    restarts.push_back(next - 0xD0);
  }
  ASSERT_EQ(static_cast<int>(restarts.size()), StripsOf(width, height) - 1);
  for (std::size_t i = 0; i < restarts.size(); ++i) EXPECT_EQ(restarts[i], static_cast<int>(i % 8)) << i;
  EXPECT_EQ(ours[ours.size() - 2], 0xFF);
  EXPECT_EQ(ours[ours.size() - 1], 0xD9);
}

TEST(JpegEncoder, BytesDoNotDependOnTheNumberOfWorkers) {
  for (const auto& size : {std::pair<int, int>{333, 517}, {1920, 1080}}) {
    SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
    const Picture picture = Busy(size.first, size.second);
    const Bytes one = Stream(picture, 85, 1);
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(Encode(picture, 85), one) << "the file on the default workers";
    for (int workers : {2, 3, 7, 16, StripsOf(size.first, size.second) + 5})
      EXPECT_TRUE(Stream(picture, 85, workers) == one) << workers << " workers";
  }
}

// A press copying the screen has the processors: no strip is begun meanwhile, and the file
// is the same afterwards.
TEST(JpegEncoder, StripsStandAsideWhileAPressCopiesTheScreen) {
  const Picture picture = Busy(640, 12 * JpegStripRows(640));
  const Bytes before = Stream(picture, 85, 4);
  ASSERT_FALSE(before.empty());
  Bytes during;
  const StandAsideSeen seen = RunWhileStandingAside([&] { during = Stream(picture, 85, 4); });
  EXPECT_FALSE(seen.endedWhileAside);
  ASSERT_TRUE(seen.ended);
  EXPECT_TRUE(during == before);
}

TEST(JpegEncoder, StripsRunOnTheHelperThreadsOfThePngCompression) {
  const Picture picture = Busy(200, 40 * JpegStripRows(200));
  ASSERT_FALSE(Stream(picture, 85, 6).empty());
  const int started = StartedHelperThreads();
  EXPECT_GE(started, 5);
  const RowBuffer rows = MakeRows(picture);
  ScratchFolder folder;
  const std::string path = folder.File("picture.png");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(WritePngStream(file, rows.rows(), rows.width, rows.height, rows.stride, 6), 1);
  std::fclose(file);
  ASSERT_FALSE(Stream(picture, 85, 6).empty());
  EXPECT_EQ(StartedHelperThreads(), started) << "a second set of threads";
}

TEST(JpegEncoder, WorkersAreTheProcessorsButOneAtMostOneForEveryTwoStrips) {
  const int processors = static_cast<int>(std::max(2u, std::thread::hardware_concurrency())) - 1;
  const int rows = JpegStripRows(1920);
  struct Case {
    int height, workers;
  };
  const Case cases[] = {{1, 1}, {rows, 1}, {2 * rows, 1}, {2 * rows + 1, 2}, {1080, 17}, {2160, 34}};
  for (const Case& c : cases) EXPECT_EQ(DefaultJpegWorkers(1920, c.height), std::min(processors, c.workers)) << c.height;
}

TEST(JpegEncoder, MissingFolderGivesZeroAndNoFile) {
  ScratchFolder folder;
  const std::string path = folder.File("missing/picture.jpeg");
  const RowBuffer rows = MakeRows(Quarters(8));
  EXPECT_EQ(JpegEncodeFile(path.c_str(), rows.rows(), 8, 8, rows.stride, 7), 0);
  EXPECT_FALSE(FileExists(path));
}

TEST(JpegEncoder, LibraryErrorsReturnZeroInsteadOfEndingTheProcess) {
  // An empty image is one of libjpeg's errors; its standard handler would end the process.
  ScratchFolder folder;
  const std::string path = folder.File("empty.jpeg");
  const unsigned char rows[16] = {};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(JpegEncodeFile(path.c_str(), rows, 0, 1, 4, 7), 0);
  EXPECT_EQ(JpegEncodeFile(path.c_str(), rows, 1, 0, 4, 7), 0);
  EXPECT_EQ(JpegEncodeFile(path.c_str(), rows, 70000, 1, 4, 7), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
