// Saving drawn images through the real GDI conversion, read back from the files.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../common/image_files.h"
#include "../common/icon_file_builder.h"
#include "imaging/image_objects.h"
#include "imaging/image_saving.h"
#include "imaging/jpeg_encoder.h"
#include "imaging/png_encoder.h"
#include "services/wide_text.h"
#include "screen_pictures.h"
#include "test_support.h"

using namespace ekranix::imaging;
using namespace ekranix::testing;
using ekranix::runtime::TextFromWide;
using ekranix::runtime::WideFromText;

namespace {

// Asks for the attributes without opening the file. A folder of that name counts as existing too,
// and a path through a missing folder does not.
bool WideFileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The pixels of an image's bitmap, as GetDIBits gives them.
Picture ImagePixels(ImageNumber image) { return BitmapPixels(reinterpret_cast<HBITMAP>(ImageObjectHandle(image))); }

// Flat 8 x 8 blocks of a few colours, red at the top left: lines drawn into image 1.
constexpr COLORREF kBlockColours[] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(250, 250, 250),
                                      RGB(30, 160, 60), RGB(240, 200, 20)};
// The colour index moves by 1 per block to the right and by 2 per block down, modulo 5, so
// neighbours across or down differ: block (0, 0) is red, (1, 0) blue and (0, 1) near white. A
// width that is no multiple of 8 works because the last line is clipped. A failed ASSERT returns
// from this helper only, not from the test that called it.
void DrawBlocks(ImageNumber image, int width, int height) {
  ASSERT_NE(StartDrawingOnImage(image), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; x += 8)
      DrawLine(x, y, 8, 0, kBlockColours[(x / 8 + 2 * (y / 8)) % 5]);
  StopDrawing();
}

// Each test gets an empty image table, registered encoders and a folder of its own, which is
// deleted with its files afterwards.
class ImageSavingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitImageObjects();
    InitDrawing();
    // Saving picks its encoder by the format tag, so both must be registered before a test saves a
    // JPEG or PNG file.
    RegisterJpegEncoder();
    RegisterPngEncoder();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process ID keeps two runs at the same time out of each other's files. The closing
    // backslash is needed because Path only joins the two strings.
    folder_ = std::wstring(temp) + L"ekranix-save-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder_.c_str(), nullptr);
  }
  void TearDown() override {
    StopDrawing();
    FreeAllImageObjects();
    // RemoveDirectoryW removes empty folders only, so the files have to go first.
    for (const std::wstring& name : FilesIn(folder_)) DeleteFileW((folder_ + name).c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  // A file in the test folder, by its path as the program takes it (UTF-16).
  std::wstring Path(const std::wstring& name) const { return folder_ + name; }

  std::wstring folder_;
};

TEST_F(ImageSavingTest, DrawnImageComesBackFromEveryFormat) {
  ASSERT_NE(CreateImageObject(1, 40, 24), 0);
  DrawBlocks(1, 40, 24);
  const Picture drawn = ImagePixels(1);
  // Makes sure the drawing was read at all before it serves as the model for the files.
  ASSERT_EQ(drawn.at(0, 0), 0xFF0000u);

  // Without a tag the file is written as BMP.
  ASSERT_EQ(SaveImageObject(1, Path(L"shot.BMP").c_str()), 1);
  ASSERT_EQ(SaveImageObject(1, Path(L"shot.JPEG").c_str(), IMAGE_FORMAT_JPEG, 100), 1);
  ASSERT_EQ(SaveImageObject(1, Path(L"shot.PNG").c_str(), IMAGE_FORMAT_PNG), 1);

  const Bytes bmp = ReadWholeFileBytes(Path(L"shot.BMP"));
  EXPECT_EQ(DecodeBmp(bmp).pixels, drawn.pixels);
  EXPECT_EQ(DecodePng(ReadWholeFileBytes(Path(L"shot.PNG"))).pixels, drawn.pixels);
  // JPEG: chroma is kept at half resolution and smoothed on decoding, so colours blend
  // within two pixels of a block's edge; inside the blocks they are near the drawn ones.
  const Picture jpeg = DecodeJpeg(ReadWholeFileBytes(Path(L"shot.JPEG")));
  ASSERT_EQ(jpeg.width, 40);
  ASSERT_EQ(jpeg.height, 24);
  // Both pictures are a single column that gains a row per collected pixel, so size and pixel
  // count stay in step. The middle 4 x 4 pixels of 15 blocks make 240 rows.
  Picture inside_drawn{1, 0, {}}, inside_jpeg{1, 0, {}};
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x)
      if (x % 8 >= 2 && x % 8 < 6 && y % 8 >= 2 && y % 8 < 6) {
        inside_drawn.pixels.push_back(drawn.at(x, y));
        inside_jpeg.pixels.push_back(jpeg.at(x, y));
        ++inside_drawn.height;
        ++inside_jpeg.height;
      }
  EXPECT_LE(LargestChannelDifference(inside_jpeg, inside_drawn), 12);

  // The red top-left pixel starts the last row of the BMP file.
  ASSERT_EQ(bmp.size(), 54u + 120u * 24u);
  // BMP rows run from the bottom up, so the top row comes after 23 others, at byte 2814. Its bytes
  // are in the order blue, green, red.
  const std::size_t top_left = 54 + 120 * 23;
  EXPECT_EQ(Bytes(bmp.begin() + top_left, bmp.begin() + top_left + 3), (Bytes{0, 0, 255}));
}

// Compares whole files and not just pixels, so headers and compressed data must agree too. The
// picture is copied from image 1 to image 2 so that both start with the same pixels.
TEST_F(ImageSavingTest, RowImageIsWrittenToTheSameFilesAsADisplayImage) {
  // Width 40 has no padding in its rows, 41 has three bytes.
  for (const int width : {40, 41}) {
    SCOPED_TRACE(width);
    ASSERT_NE(CreateImageObject(1, width, 24), 0);
    DrawBlocks(1, width, 24);
    ASSERT_NE(CreateRowImageObject(2, width, 24), 0);
    ASSERT_NE(StartDrawingOnImage(2), 0);
    DrawBitmap(ImageObjectHandle(1), 0, 0);
    StopDrawing();
    for (const ImageFormatTag tag : {IMAGE_FORMAT_BMP, IMAGE_FORMAT_JPEG, IMAGE_FORMAT_PNG}) {
      SCOPED_TRACE(tag);
      ASSERT_EQ(SaveImageObject(1, Path(L"display.img").c_str(), tag, 80), 1);
      ASSERT_EQ(SaveImageObject(2, Path(L"rows.img").c_str(), tag, 80), 1);
      const Bytes display = ReadWholeFileBytes(Path(L"display.img"));
      // Two files that could not be read might compare as equal; this rules that out.
      EXPECT_GT(display.size(), 100u);
      EXPECT_EQ(ReadWholeFileBytes(Path(L"rows.img")), display);
    }
    ASSERT_EQ(SaveImageObject(2, Path(L"rows.bmp").c_str()), 1);
    EXPECT_EQ(DecodeBmp(ReadWholeFileBytes(Path(L"rows.bmp"))).pixels, ImagePixels(1).pixels);
  }
}

// Rows are padded to a multiple of four bytes: width 1 needs 3 and takes 4, so the single-row file
// has 54 + 4 = 58 bytes. Width 5 takes 16 a row and width 7 takes 24.
TEST_F(ImageSavingTest, BmpFileKeepsTheLayoutForOddWidths) {
  struct Case {
    int width;
    std::size_t size;
  };
  for (const Case& c : {Case{1, 58}, Case{5, 54 + 16 * 3}, Case{7, 54 + 24 * 3}}) {
    SCOPED_TRACE(c.width);
    ASSERT_NE(CreateImageObject(2, c.width, c.width == 1 ? 1 : 3), 0);
    ASSERT_EQ(SaveImageObject(2, Path(L"odd.bmp").c_str()), 1);
    const Bytes file = ReadWholeFileBytes(Path(L"odd.bmp"));
    EXPECT_EQ(file.size(), c.size);
    // The header holds the file size at byte 2, the start of the pixels at 10 and the width in
    // pixels, without padding, at 18.
    EXPECT_EQ(ReadLong(file, 2), c.size);
    EXPECT_EQ(ReadLong(file, 10), 54u);
    EXPECT_EQ(ReadLong(file, 18), static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(DecodeBmp(file).pixels, ImagePixels(2).pixels);
  }
}

// BMP stores the pixels uncompressed, so the quality argument must leave no trace in the file.
TEST_F(ImageSavingTest, QualityDoesNotChangeABmpFile) {
  ASSERT_NE(CreateImageObject(1, 16, 16), 0);
  DrawBlocks(1, 16, 16);
  ASSERT_EQ(SaveImageObject(1, Path(L"q0.bmp").c_str(), IMAGE_FORMAT_BMP, 0), 1);
  ASSERT_EQ(SaveImageObject(1, Path(L"q10.bmp").c_str(), IMAGE_FORMAT_BMP, 10), 1);
  EXPECT_EQ(ReadWholeFileBytes(Path(L"q0.bmp")), ReadWholeFileBytes(Path(L"q10.bmp")));
}

// Names with letters Windows-1251 has (Cyrillic) and letters it has not (é, Қ, 截图): each
// file is made under exactly that name.
TEST_F(ImageSavingTest, FileNamesWithAnyLettersReachTheFileSystem) {
  ASSERT_NE(CreateImageObject(1, 8, 8), 0);
  const wchar_t* const names[] = {L"\x0421\x043D\x0438\x043C\x043E\x043A", L"Jos\x00E9", L"\x049A\x0430\x0437\x0430\x049B",
                                  L"\x622A\x56FE"};
  for (const wchar_t* name : names) {
    for (ImageFormatTag tag : {IMAGE_FORMAT_BMP, IMAGE_FORMAT_JPEG, IMAGE_FORMAT_PNG}) {
      // The tag's number serves as the extension, which gives each format its own file and shows
      // that the format comes from the tag and not from the name.
      const std::wstring file = std::wstring(name) + L" 12_30_45." + std::to_wstring(tag);
      SCOPED_TRACE(TextFromWide(file));
      ASSERT_EQ(SaveImageObject(1, Path(file).c_str(), tag), 1);
      EXPECT_TRUE(WideFileExists(Path(file)));
      DeleteFileW(Path(file).c_str());
    }
  }
}

// The old content is no PNG and much longer than the new file, so decoding succeeds only if the
// save wrote from the start of the file.
TEST_F(ImageSavingTest, ExistingFileIsReplaced) {
  const std::wstring path = Path(L"again.png");
  {
    std::FILE* file = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    std::vector<char> old(100000, 'x');
    std::fwrite(old.data(), 1, old.size(), file);
    // Closed before the save, so that the test's own handle does not stand in its way.
    std::fclose(file);
  }
  ASSERT_NE(CreateImageObject(1, 8, 8), 0);
  ASSERT_EQ(SaveImageObject(1, path.c_str(), IMAGE_FORMAT_PNG), 1);
  EXPECT_EQ(DecodePng(ReadWholeFileBytes(path)).width, 8);
}

// An ID is accepted for saving like a number, and the size read back shows that the right image
// was found.
TEST_F(ImageSavingTest, ImageMadeWithMinusOneCanBeSaved) {
  const ImageNumber id = CreateImageObject(-1, 9, 4);
  ASSERT_EQ(SaveImageObject(id, Path(L"id.png").c_str(), IMAGE_FORMAT_PNG), 1);
  const Picture back = DecodePng(ReadWholeFileBytes(Path(L"id.png")));
  EXPECT_EQ(back.width, 9);
  EXPECT_EQ(back.height, 4);
}

// The failures come from the tag, the image or the path. Where the folder exists, a file opened
// before the tag and the image were checked would be left behind, which the second check in the
// loop would notice.
TEST_F(ImageSavingTest, WhatCannotBeSavedGivesZeroAndNoFile) {
  ASSERT_NE(CreateImageObject(1, 8, 8), 0);
  const std::vector<std::uint8_t> icon = BuildIconFile({TestIconImage{}});
  ASSERT_NE(CatchIconImage(2, icon.data(), icon.size()), 0);
  struct Case {
    const char* what;
    ImageNumber image;
    std::wstring name;
    ImageFormatTag tag;
  };
  const Case cases[] = {
      {"a tag nothing registered", 1, L"tag1.img", 1},
      {"another unknown tag", 1, L"tiff.img", 0x46464954},
      {"an icon image, BMP", 2, L"icon.bmp", IMAGE_FORMAT_BMP},
      {"an icon image, PNG", 2, L"icon.png", IMAGE_FORMAT_PNG},
      {"a missing image", 9, L"missing.bmp", IMAGE_FORMAT_BMP},
      {"a missing ID", 0x7FFF0000, L"missing-id.bmp", IMAGE_FORMAT_BMP},
      {"a missing folder, BMP", 1, L"no folder\\shot.bmp", IMAGE_FORMAT_BMP},
      {"a missing folder, JPEG", 1, L"no folder\\shot.jpeg", IMAGE_FORMAT_JPEG},
      {"a missing folder, PNG", 1, L"no folder\\shot.png", IMAGE_FORMAT_PNG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SaveImageObject(c.image, Path(c.name).c_str(), c.tag, 7), 0);
    EXPECT_FALSE(WideFileExists(Path(c.name)));
  }
  // A null path is refused with 0 as well, even though the image could be saved.
  EXPECT_EQ(SaveImageObject(1, nullptr), 0);
}

}  // namespace
