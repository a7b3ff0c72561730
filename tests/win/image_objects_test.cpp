// Numbered images, icons and drawing against the real GDI.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../common/icon_file_builder.h"
#include "embedded_icons.h"
#include "imaging/image_objects.h"
#include "imaging/image_objects_testing.h"
#include "screen_pictures.h"

using namespace ekranix::imaging;
using ekranix::testing::BitmapPixels;
using ekranix::testing::BuildIconFile;
using ekranix::testing::Picture;
using ekranix::testing::PutLong;
using ekranix::testing::PutWord;
using ekranix::testing::TestIconImage;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;  // COLORREF and 0x00RRGGBB alike
// A COLORREF holds red in its low byte, so this is 0x0000FF while the same red read back is
// 0xFF0000. Pass such constants through AsPixel before comparing them with pixels; kWhite reads
// the same both ways and needs no conversion.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 200, 0);

// The pixels of an image object's bitmap as 0x00RRGGBB, top row first; empty when it is no bitmap.
Picture ReadPixels(std::intptr_t handle) { return BitmapPixels(reinterpret_cast<HBITMAP>(handle)); }

// RGB(r, g, b) as ReadPixels shows it.
std::uint32_t AsPixel(COLORREF colour) {
  // Swaps the outer bytes: kRed, 0x0000FF as a COLORREF, becomes 0xFF0000, while kGreen stays
  // 0x00C800 because its outer bytes are both zero.
  return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// Compares every pixel with expected(x, y); reports the first few differences.
::testing::AssertionResult PixelsAre(const Picture& pixels,
                                     const std::function<std::uint32_t(int, int)>& expected) {
  // An unread picture has to fail here. With no pixels the loops below would run zero times, count
  // no differences and report success.
  if (pixels.empty()) return ::testing::AssertionFailure() << "pixels could not be read";
  // Counts the differing pixels, including those left out of the report.
  int wrong = 0;
  std::string report;
  // The counter goes up inside the condition, and only after the pixels were found to differ. With
  // 12 wrong pixels the message therefore says 12 but lists the first five in row order. Values
  // are printed in decimal, so red appears as 16711680.
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x)
      if (pixels.at(x, y) != expected(x, y) && ++wrong <= 5)
        report += " (" + std::to_string(x) + "," + std::to_string(y) + ")=" +
                  std::to_string(pixels.at(x, y)) + " expected " + std::to_string(expected(x, y));
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels differ:" << report;
}

// Works on whatever image is being drawn, so it belongs between StartDrawingOnImage and
// StopDrawing. A line leaves out its end point, so a length of width covers columns 0 to width - 1
// exactly.
void FillWhite(int width, int height) {
  for (int y = 0; y < height; ++y) DrawLine(0, y, width, 0, kWhite);
}

// The image table and the drawing target are reached through free functions, so they are shared by
// the whole process. Setting both up and clearing them around each test is what lets the tests
// reuse small numbers such as 1 and 2 and count on a table of 16 entries at the start.
class ImageObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitImageObjects();
    InitDrawing();
  }
  void TearDown() override {
    // A failed ASSERT leaves the test body at once, possibly between StartDrawingOnImage and
    // StopDrawing. Ending the drawing here lets go of the target before the bitmaps are freed.
    // After a test that ended normally this is a second stop, which has to do nothing.
    StopDrawing();
    FreeAllImageObjects();
  }
};

// Follows number 1 through bitmap, bitmap, icon and bitmap again, and asks the system after each
// change whether the previous object is gone. With an explicit number the creating functions
// return the system handle, which is kept here because the table forgets it on replacement.
TEST_F(ImageObjectsTest, CreatingUnderAUsedNumberReleasesTheOldBitmap) {
  const std::intptr_t first = CreateImageObject(1, 8, 8);
  ASSERT_NE(first, 0);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(first)), static_cast<DWORD>(OBJ_BITMAP));
  const std::intptr_t second = CreateImageObject(1, 9, 7);
  ASSERT_NE(second, 0);
  // The two handles must differ for the check on the first one to mean anything: had the value
  // been reused, GetObjectType would find the new bitmap under it.
  EXPECT_NE(second, first);
  EXPECT_EQ(ImageObjectHandle(1), second);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(first)), 0u) << "the old bitmap still exists";

  // An icon taking the number releases the bitmap too, and a bitmap the icon.
  const std::vector<std::uint8_t> icon = BuildIconFile({TestIconImage{}});
  const std::intptr_t icon_handle = CatchIconImage(1, icon.data(), icon.size());
  ASSERT_NE(icon_handle, 0);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(second)), 0u);
  ASSERT_NE(CreateImageObject(1, 4, 4), 0);
  // Icons are not GDI objects, so GetObjectType cannot tell whether one is alive. GetIconInfo
  // fails on a destroyed icon, and then there are no bitmaps in parts to delete.
  ICONINFO parts{};
  EXPECT_FALSE(GetIconInfo(reinterpret_cast<HICON>(icon_handle), &parts)) << "the icon still exists";
}

// With -1 the creating functions choose the identifier and return it instead of the system handle.
// ImageObjectHandle is then the way to the bitmap or icon.
TEST_F(ImageObjectsTest, CreationWithMinusOneGivesAnIdThatResolves) {
  const ImageNumber id = CreateImageObject(-1, 5, 3);
  const ImageNumber other = CreateImageObject(-1, 2, 2);
  ASSERT_NE(id, 0);
  ASSERT_NE(other, 0);
  EXPECT_NE(id, other);
  // IDs lie above the highest permitted number and outside the table, so an ID cannot be mistaken
  // for a number a caller picked.
  EXPECT_GT(id, MAX_IMAGE_NUMBER);
  EXPECT_GE(static_cast<std::size_t>(id), ImageTableSize());
  EXPECT_NE(IsImageObject(id), 0);
  // Read before the image is freed, because afterwards the ID gives 0 and the bitmap could no
  // longer be checked.
  const std::intptr_t handle = ImageObjectHandle(id);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(handle)), static_cast<DWORD>(OBJ_BITMAP));
  ImageRecord record{};
  ASSERT_NE(ReadImageRecord(id, &record), 0);
  EXPECT_EQ(record.handle, handle);
  EXPECT_EQ(record.width, 5);
  EXPECT_EQ(record.height, 3);
  EXPECT_EQ(record.flags, IMAGE_DEVICE_DEPENDENT);

  FreeImageObject(id);
  EXPECT_EQ(IsImageObject(id), 0);
  EXPECT_EQ(ImageObjectHandle(id), 0);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(handle)), 0u);
  // Freeing one ID leaves the other image alone.
  EXPECT_NE(IsImageObject(other), 0);

  const std::vector<std::uint8_t> icon = BuildIconFile({TestIconImage{}});
  const ImageNumber icon_id = CatchIconImage(-1, icon.data(), icon.size());
  ASSERT_NE(icon_id, 0);
  EXPECT_NE(IsImageObject(icon_id), 0);
  // Guards against the ID being handed back in place of the icon's handle.
  EXPECT_NE(ImageObjectHandle(icon_id), icon_id);
}

// The table grows when a number does not fit, to that number plus 16 entries. Number 5 fits into
// the first 16 entries, so nothing changes; 20 does not, and gives 20 + 16 = 36.
TEST_F(ImageObjectsTest, TableGrowsToTheNumberPlusSixteen) {
  EXPECT_EQ(ImageTableSize(), 16u);
  ASSERT_NE(CreateImageObject(5, 2, 2), 0);
  EXPECT_EQ(ImageTableSize(), 16u);
  ASSERT_NE(CreateImageObject(20, 2, 2), 0);
  EXPECT_EQ(ImageTableSize(), 36u);
  // Growth must leave the added entries empty apart from the one being filled, and the next check
  // shows that image 5 survived it.
  for (ImageNumber n = 16; n < 36; ++n) EXPECT_EQ(IsImageObject(n), n == 20 ? 1 : 0) << n;
  EXPECT_NE(IsImageObject(5), 0);
  // A table of 36 entries ends at number 35, so 36 is the smallest number that makes it grow
  // again, to 36 + 16 = 52.
  ASSERT_NE(CreateImageObject(36, 2, 2), 0);
  EXPECT_EQ(ImageTableSize(), 52u);
}

// The values sit just outside the valid range: -1 has a meaning of its own, so the refused
// negatives start at -2, and the upper bound itself is still permitted.
TEST_F(ImageObjectsTest, NumbersOutsideTheirRangeAreRefused) {
  for (ImageNumber n : {ImageNumber{-2}, ImageNumber{-100}, MAX_IMAGE_NUMBER + 1}) {
    EXPECT_EQ(CreateImageObject(n, 4, 4), 0) << n;
    const std::vector<std::uint8_t> icon = BuildIconFile({TestIconImage{}});
    EXPECT_EQ(CatchIconImage(n, icon.data(), icon.size()), 0) << n;
  }
  // A refusal must come before the table grows; otherwise the number above the maximum would have
  // enlarged it.
  EXPECT_EQ(ImageTableSize(), 16u);
}

TEST_F(ImageObjectsTest, NewImageReadsBackBlack) {
  // Fill the memory the bitmap might reuse with white first.
  ASSERT_NE(CreateImageObject(2, 37, 23), 0);
  ASSERT_NE(StartDrawingOnImage(2), 0);
  FillWhite(37, 23);
  StopDrawing();
  FreeImageObject(2);

  // The same number and size as the white image just freed make it likely that its memory is used
  // again. A bitmap that was not cleared would then show white pixels.
  const std::intptr_t handle = CreateImageObject(2, 37, 23);
  ASSERT_NE(handle, 0);
  EXPECT_TRUE(PixelsAre(ReadPixels(handle), [](int, int) { return 0u; }));
  ImageRecord record{};
  ASSERT_NE(ReadImageRecord(2, &record), 0);
  EXPECT_EQ(record.width, 37);
  EXPECT_EQ(record.height, 23);
  EXPECT_EQ(record.flags, IMAGE_DEVICE_DEPENDENT);
  // The depth of a display image follows the screen, so the expected value is asked from the
  // system instead of being written down.
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(record.depth, GetDeviceCaps(screen, BITSPIXEL));
  ReleaseDC(nullptr, screen);
}

// A row image is a 24-bit section whatever the display's depth, which is why its flags are 0 here
// and not IMAGE_DEVICE_DEPENDENT.
TEST_F(ImageObjectsTest, RowImageIsABlackBottomUpSectionWithTheWritersStride) {
  for (const int width : {1, 4, 5, 7, 37}) {
    SCOPED_TRACE(width);
    // Dirty memory the new bits might reuse.
    ASSERT_NE(CreateRowImageObject(2, width, 3), 0);
    ASSERT_NE(StartDrawingOnImage(2), 0);
    FillWhite(width, 3);
    StopDrawing();
    FreeImageObject(2);

    const std::intptr_t handle = CreateRowImageObject(2, width, 3);
    ASSERT_NE(handle, 0);
    EXPECT_TRUE(PixelsAre(ReadPixels(handle), [](int, int) { return 0u; }));
    ImageRecord record{};
    ASSERT_NE(ReadImageRecord(2, &record), 0);
    EXPECT_EQ(record.width, width);
    EXPECT_EQ(record.height, 3);
    EXPECT_EQ(record.depth, 24);
    EXPECT_EQ(record.flags, 0);
    DIBSECTION section{};
    // GetObjectW fills a whole DIBSECTION for a section only; for a display bitmap it returns the
    // smaller size of BITMAP. The returned size therefore proves the kind of bitmap and that the
    // fields read below are filled.
    ASSERT_EQ(GetObjectW(reinterpret_cast<HBITMAP>(handle), sizeof section, &section),
              static_cast<int>(sizeof section));
    EXPECT_EQ(section.dsBmih.biHeight, 3) << "rows bottom-up";
    // Rows are padded to a multiple of four bytes, and for three bytes a pixel that padding equals
    // width % 4. Width 5 gives 15 + 1 = 16 bytes, width 7 gives 21 + 3 = 24, and width 4 needs
    // none.
    EXPECT_EQ(section.dsBm.bmWidthBytes, 3 * width + width % 4);
    FreeImageObject(2);
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(handle)), 0u) << "the bitmap still exists";
  }
  const ImageNumber id = CreateRowImageObject(-1, 6, 2);
  ASSERT_NE(id, 0);
  EXPECT_GT(id, MAX_IMAGE_NUMBER);
  EXPECT_NE(IsImageObject(id), 0);

  // A side below 1 makes nothing, and the number is empty afterwards.
  for (const auto& size : {std::pair{0, 3}, std::pair{3, 0}, std::pair{-2, 3}}) {
    // Number 4 is filled again for each size, so that its being empty afterwards shows the failed
    // call released the old image.
    ASSERT_NE(CreateImageObject(4, 2, 2), 0);
    EXPECT_EQ(CreateRowImageObject(4, size.first, size.second), 0);
    EXPECT_EQ(IsImageObject(4), 0);
  }
}

// One zero side is enough: 0 x 5 gives the same single pixel as 0 x 0. This differs from
// CreateRowImageObject, which refuses such sizes and returns 0.
TEST_F(ImageObjectsTest, ZeroSidesGiveOneByOneMonochrome) {
  const int sizes[][2] = {{0, 0}, {0, 5}, {5, 0}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
    ASSERT_NE(CreateImageObject(3, size[0], size[1]), 0);
    ImageRecord record{};
    ASSERT_NE(ReadImageRecord(3, &record), 0);
    EXPECT_EQ(record.width, 1);
    EXPECT_EQ(record.height, 1);
    EXPECT_EQ(record.depth, 1);
  }
}

// The numbers cover different ways of being absent: -1 names no image, 7 is an empty entry inside
// the table, 500 lies beyond its end, and id + 4 is an ID that was not given out. Image 0 is an
// ordinary image, so 0 must not be treated as "none".
TEST_F(ImageObjectsTest, FreeingWhatIsNotThereDoesNothing) {
  ASSERT_NE(CreateImageObject(0, 3, 3), 0);
  const ImageNumber id = CreateImageObject(-1, 3, 3);
  FreeImageObject(-1);
  FreeImageObject(7);
  FreeImageObject(500);
  FreeImageObject(id + 4);
  EXPECT_NE(IsImageObject(0), 0);
  EXPECT_NE(IsImageObject(id), 0);
  EXPECT_EQ(IsImageObject(7), 0);
  EXPECT_EQ(ImageObjectHandle(7), 0);
  EXPECT_EQ(IsImageObject(-1), 0);
  ImageRecord untouched{};
  // A marker value: when there is no image, the call must return 0 and leave the caller's record
  // as it was.
  untouched.width = 99;
  EXPECT_EQ(ReadImageRecord(7, &untouched), 0);
  EXPECT_EQ(untouched.width, 99);

  FreeImageObject(0);
  EXPECT_EQ(IsImageObject(0), 0);
  EXPECT_EQ(ImageObjectHandle(0), 0);
}

// Mixes numbered images, one of them beyond the first 16 entries, with IDs, and bitmaps with
// icons, so that a kind skipped by the freeing shows up. TearDown frees everything once more,
// which must work on a table that is already empty.
TEST_F(ImageObjectsTest, FreeAllReleasesEveryImage) {
  const std::vector<std::uint8_t> icon_file = BuildIconFile({TestIconImage{}});
  const std::intptr_t bitmap = CreateImageObject(3, 4, 4);
  const std::intptr_t far_bitmap = CreateImageObject(30, 4, 4);
  const std::intptr_t icon = CatchIconImage(4, icon_file.data(), icon_file.size());
  const ImageNumber id = CreateImageObject(-1, 4, 4);
  // The handles behind the IDs have to be fetched now; once the images are freed the IDs no longer
  // lead to them.
  const std::intptr_t id_bitmap = ImageObjectHandle(id);
  const ImageNumber icon_id = CatchIconImage(-1, icon_file.data(), icon_file.size());
  const std::intptr_t id_icon = ImageObjectHandle(icon_id);
  ASSERT_TRUE(bitmap && far_bitmap && icon && id_bitmap && id_icon);

  FreeAllImageObjects();
  for (std::intptr_t handle : {bitmap, far_bitmap, id_bitmap})
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(handle)), 0u);
  // Icons need their own check, since GetObjectType knows GDI objects only.
  for (std::intptr_t handle : {icon, id_icon}) {
    ICONINFO parts{};
    EXPECT_FALSE(GetIconInfo(reinterpret_cast<HICON>(handle), &parts));
  }
  for (ImageNumber n : {ImageNumber{3}, ImageNumber{30}, ImageNumber{4}, id, icon_id})
    EXPECT_EQ(IsImageObject(n), 0);
}

// The choice goes by position in the file, not by size. Both orders are tried: red at 16 pixels
// before blue at 32, and the reverse. A loader that preferred the larger or the smaller image
// would fail one of them.
TEST_F(ImageObjectsTest, IconFileWithSeveralEntriesYieldsTheFirst) {
  TestIconImage red;
  red.colour = [](int, int) { return 0xFF0000u; };
  TestIconImage blue;
  blue.width = blue.height = 32;
  blue.colour = [](int, int) { return 0x0000FFu; };
  struct Case {
    std::vector<TestIconImage> images;
    int side;
    std::uint32_t colour;
  };
  const Case cases[] = {{{red, blue}, 16, 0xFF0000u}, {{blue, red}, 32, 0x0000FFu}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    const std::vector<std::uint8_t> file = BuildIconFile(c.images);
    const std::intptr_t icon = CatchIconImage(1, file.data(), file.size());
    ASSERT_NE(icon, 0);
    ImageRecord record{};
    ASSERT_NE(ReadImageRecord(1, &record), 0);
    EXPECT_EQ(record.handle, icon);
    EXPECT_EQ(record.width, c.side);
    EXPECT_EQ(record.height, c.side);
    EXPECT_EQ(record.flags, 0);

    // At 40 x 40 the target is larger than either icon, so the picture shows the size as well as
    // the colour. For the 16-pixel case (15, 15) is red and (16, 0) stays black.
    ASSERT_NE(CreateImageObject(2, 40, 40), 0);
    ASSERT_NE(StartDrawingOnImage(2), 0);
    DrawBitmap(icon, 0, 0);
    StopDrawing();
    EXPECT_TRUE(PixelsAre(ReadPixels(ImageObjectHandle(2)), [&](int x, int y) {
      return x < c.side && y < c.side ? c.colour : 0u;
    }));
  }
}

// Each case spoils one thing in an otherwise good file, so a refusal can be put down to that rule.
// The positions follow the icon format: a 6-byte header with the type at 2, then the first entry,
// whose byte count is at 6 + 8 = 14 and whose data offset is at 6 + 12 = 18.
TEST_F(ImageObjectsTest, BadIconDataIsRefusedAndEmptiesTheNumber) {
  struct Case {
    const char* rule;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
  };
  const Case cases[] = {
      {"reserved word 1", [](std::vector<std::uint8_t>& f) { PutWord(f, 0, 1); }},
      {"type 2", [](std::vector<std::uint8_t>& f) { PutWord(f, 2, 2); }},
      {"type 0", [](std::vector<std::uint8_t>& f) { PutWord(f, 2, 0); }},
      {"offset beyond the data", [](std::vector<std::uint8_t>& f) { PutLong(f, 18, 5000); }},
      {"byte count beyond the data", [](std::vector<std::uint8_t>& f) { PutLong(f, 14, 5000); }},
      {"data cut short", [](std::vector<std::uint8_t>& f) { f.resize(f.size() - 10); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    std::vector<std::uint8_t> file = BuildIconFile({TestIconImage{}});
    c.spoil(file);
    // A valid bitmap is placed under the number first. The failed load must still release it and
    // leave the entry empty, not keep the old image.
    const std::intptr_t old = CreateImageObject(4, 2, 2);
    ASSERT_NE(old, 0);
    EXPECT_EQ(CatchIconImage(4, file.data(), file.size()), 0);
    EXPECT_EQ(IsImageObject(4), 0);
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(old)), 0u);
    // With -1 a failure gives 0 and no ID.
    EXPECT_EQ(CatchIconImage(-1, file.data(), file.size()), 0);
  }
}

TEST_F(ImageObjectsTest, EmbeddedIconsLoadWithTheirSizesAndDepths) {
  using namespace ekranix::resources;
  struct Case {
    const char* name;
    const EmbeddedIcon& icon;
    int side;
    int bits;  // of the file's image
  };
  const Case cases[] = {
      {"camera", kCameraIcon, 32, 32}, {"exit", kExitIcon, 16, 24}, {"folder", kFolderIcon, 16, 24},
      {"settings", kSettingsIcon, 16, 32}, {"about", kAboutIcon, 16, 24},
  };
  // Each icon gets a number of its own, 1 to 5, so the five stay loaded side by side.
  ImageNumber number = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::intptr_t icon = CatchIconImage(number, c.icon.data, c.icon.size);
    ASSERT_NE(icon, 0);
    ImageRecord record{};
    ASSERT_NE(ReadImageRecord(number, &record), 0);
    EXPECT_EQ(record.width, c.side);
    EXPECT_EQ(record.height, c.side);
    EXPECT_EQ(record.flags, 0);
    // The system reports the depth of the icon's colour bitmap.
    ICONINFO parts{};
    ASSERT_TRUE(GetIconInfo(reinterpret_cast<HICON>(icon), &parts));
    BITMAP colour{};
    GetObjectW(parts.hbmColor, sizeof colour, &colour);
    // GetIconInfo creates new bitmaps for the caller, who has to delete them; the icon itself
    // stays with the table.
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    EXPECT_EQ(record.depth, colour.bmBitsPixel);
    // A lower bound, since the system may hold a 24-bit image in a deeper bitmap. An image with 32
    // bits must not lose any.
    EXPECT_GE(record.depth, c.bits == 32 ? 32 : 24);
    ++number;
  }
}

// A failed StartDrawingOnImage also ends the drawing that was going on. Image 2 is the target when
// the icon and the empty number 9 are refused, and the line that follows must not reach it.
TEST_F(ImageObjectsTest, IconImageCannotBeDrawnOn) {
  const std::vector<std::uint8_t> file = BuildIconFile({TestIconImage{}});
  ASSERT_NE(CatchIconImage(1, file.data(), file.size()), 0);
  ASSERT_NE(CreateImageObject(2, 6, 6), 0);
  ASSERT_NE(StartDrawingOnImage(2), 0);
  EXPECT_EQ(StartDrawingOnImage(1), 0);
  EXPECT_EQ(StartDrawingOnImage(9), 0);
  // Nothing is being drawn now: a line goes nowhere.
  DrawLine(0, 0, 6, 0, kWhite);
  EXPECT_TRUE(PixelsAre(ReadPixels(ImageObjectHandle(2)), [](int, int) { return 0u; }));
  // Image 2's bitmap was let go, so it can be the target again.
  ASSERT_NE(StartDrawingOnImage(2), 0);
  DrawLine(0, 0, 6, 0, kWhite);
  StopDrawing();
  EXPECT_TRUE(PixelsAre(ReadPixels(ImageObjectHandle(2)), [](int, int y) { return y == 0 ? kWhite : 0u; }));
}

// A line is given by its start and an offset, and the pixel at start plus offset stays unpainted.
// Going up from row 8 by -3 paints rows 8, 7 and 6 but not 5. The start is left out too when the
// offset is zero, as it is then also the end.
TEST_F(ImageObjectsTest, DrawLinePaintsUpToButNotTheEndPoint) {
  constexpr int kSide = 10;
  struct Case {
    const char* rule;
    int x, y, dx, dy;
    COLORREF colour;
    std::function<bool(int, int)> painted;
  };
  const Case cases[] = {
      {"vertical from row 0 paints rows 0 to h-1", 3, 0, 0, 6, kRed, [](int x, int y) { return x == 3 && y < 6; }},
      {"horizontal", 1, 2, 5, 0, kGreen, [](int x, int y) { return y == 2 && x >= 1 && x < 6; }},
      {"upwards", 7, 8, 0, -3, kRed, [](int x, int y) { return x == 7 && y > 5 && y <= 8; }},
      {"diagonal", 0, 0, 4, 4, kGreen, [](int x, int y) { return x == y && x < 4; }},
      {"zero length paints nothing", 4, 4, 0, 0, kRed, [](int, int) { return false; }},
      {"black, the front colour", 2, 9, 7, 0, RGB(0, 0, 0), [](int x, int y) { return y == 9 && x >= 2 && x < 9; }},
      {"clipped at the edge", 8, 5, 10, 0, kRed, [](int x, int y) { return y == 5 && x >= 8; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    // Creating the image under the same number releases the one from the previous case, so nothing
    // drawn earlier can remain.
    ASSERT_NE(CreateImageObject(1, kSide, kSide), 0);
    ASSERT_NE(StartDrawingOnImage(1), 0);
    // New images are black, so the black line could not be seen without a white ground.
    FillWhite(kSide, kSide);
    DrawLine(c.x, c.y, c.dx, c.dy, c.colour);
    StopDrawing();
    EXPECT_TRUE(PixelsAre(ReadPixels(ImageObjectHandle(1)), [&](int x, int y) {
      return c.painted(x, y) ? AsPixel(c.colour) : kWhite;
    }));
  }
}

// The three lines use rows 0, 1 and 2, before, during and after the drawing, so the row that turns
// white tells which call had an effect.
TEST_F(ImageObjectsTest, LinesNeedATarget) {
  ASSERT_NE(CreateImageObject(1, 4, 4), 0);
  DrawLine(0, 0, 4, 0, kWhite);  // nothing is being drawn
  DrawBitmap(ImageObjectHandle(1), 0, 0);
  ASSERT_NE(StartDrawingOnImage(1), 0);
  DrawLine(0, 1, 4, 0, kWhite);
  StopDrawing();
  DrawLine(0, 2, 4, 0, kWhite);  // after the stop
  EXPECT_TRUE(PixelsAre(ReadPixels(ImageObjectHandle(1)), [](int, int y) { return y == 1 ? kWhite : 0u; }));
}

TEST_F(ImageObjectsTest, DrawBitmapCopiesWholeAtItsOwnSize) {
  ASSERT_NE(CreateImageObject(1, 3, 2), 0);
  ASSERT_NE(StartDrawingOnImage(1), 0);
  DrawLine(0, 0, 3, 0, kRed);
  DrawLine(0, 1, 3, 0, kGreen);
  StopDrawing();
  ASSERT_NE(CreateImageObject(2, 8, 8), 0);
  ASSERT_NE(StartDrawingOnImage(2), 0);
  // The source is 3 x 2, so this copy fills columns 4 to 6, with red in row 5 and green in row 6.
  // The next one starts at (6, 7) and has room for two red pixels in row 7; its green row would be
  // row 8, outside the image.
  DrawBitmap(ImageObjectHandle(1), 4, 5);
  DrawBitmap(ImageObjectHandle(1), 6, 7);  // clipped at the edges
  StopDrawing();
  EXPECT_TRUE(PixelsAre(ReadPixels(ImageObjectHandle(2)), [](int x, int y) -> std::uint32_t {
    if (x >= 6 && y == 7) return AsPixel(kRed);
    if (x >= 4 && x < 7 && y == 5) return AsPixel(kRed);
    if (x >= 4 && x < 7 && y == 6) return AsPixel(kGreen);
    return 0;
  }));
}

TEST_F(ImageObjectsTest, DrawBitmapOnARowImagePaintsWhatItPaintsOnADisplayImage) {
  // A source with a different colour at every pixel, so that a row out of place shows.
  constexpr int kWidth = 13, kHeight = 7;
  ASSERT_NE(CreateImageObject(1, kWidth, kHeight), 0);
  ASSERT_NE(StartDrawingOnImage(1), 0);
  // A line of length 1 paints a single pixel. Over 13 x 7 pixels the colour parts stay within a
  // byte, up to 240 and 180, and blue does not fall below 105, so no source pixel is black like an
  // untouched image.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) DrawLine(x, y, 1, 0, RGB(20 * x, 30 * y, 255 - 10 * x - 5 * y));
  StopDrawing();
  const std::intptr_t source = ImageObjectHandle(1);

  struct Case {
    const char* what;
    int width, height, x, y;
  };
  const Case cases[] = {
      {"its own size at the origin", kWidth, kHeight, 0, 0},
      {"a larger image", 20, 10, 3, 2},
      {"its own size, moved and clipped", kWidth, kHeight, 2, -1},
      {"a narrower image", 8, kHeight, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(CreateImageObject(2, c.width, c.height), 0);
    ASSERT_NE(CreateRowImageObject(3, c.width, c.height), 0);
    // The same drawing goes to a display image and to a row image, and the display image's result
    // serves as the expected picture.
    for (ImageNumber target : {2, 3}) {
      ASSERT_NE(StartDrawingOnImage(target), 0);
      DrawBitmap(source, c.x, c.y);
      StopDrawing();
    }
    const Picture expected = ReadPixels(ImageObjectHandle(2));
    EXPECT_TRUE(PixelsAre(ReadPixels(ImageObjectHandle(3)), [&](int x, int y) { return expected.at(x, y); }));
    // Two untouched black images would be equal as well. This looks at the first visible pixel of
    // the copy: for the offset (2, -1) that is (2, 0), where the source's second row begins.
    EXPECT_NE(expected.at(c.x > 0 ? c.x : 0, c.y > 0 ? c.y : 0), 0u) << "nothing was drawn";
  }
}

TEST_F(ImageObjectsTest, DrawBitmapOfAnIconUsesItsMask) {
  TestIconImage half;
  // Where the mask is set the colour is black, so the background shows unchanged.
  half.colour = [](int x, int y) { return x < 8 && y < 15 ? 0x00C800u : 0x000000u; };
  // The bottom row is transparent and the top one is not, so a mask applied upside down would
  // show.
  half.transparent = [](int x, int y) { return x >= 8 || y == 15; };
  const std::vector<std::uint8_t> file = BuildIconFile({half});
  const std::intptr_t icon = CatchIconImage(1, file.data(), file.size());
  ASSERT_NE(icon, 0);
  ASSERT_NE(CreateImageObject(2, 24, 24), 0);
  ASSERT_NE(StartDrawingOnImage(2), 0);
  FillWhite(24, 24);
  DrawBitmap(icon, 2, 3);
  StopDrawing();
  EXPECT_TRUE(PixelsAre(ReadPixels(ImageObjectHandle(2)), [](int x, int y) {
    // Goes back from image to icon coordinates. Drawn at (2, 3), the opaque part covers columns 2
    // to 9 and rows 3 to 17, and white must remain around it.
    const int ix = x - 2, iy = y - 3;
    const bool opaque = ix >= 0 && ix < 8 && iy >= 0 && iy < 15;
    return opaque ? 0x00C800u : kWhite;
  }));
}

// StartDrawingOnImage takes an ID just as it takes a number.
TEST_F(ImageObjectsTest, ImagesMadeWithMinusOneCanBeDrawnOn) {
  const ImageNumber id = CreateImageObject(-1, 4, 3);
  ASSERT_NE(StartDrawingOnImage(id), 0);
  DrawLine(0, 1, 4, 0, kRed);
  StopDrawing();
  EXPECT_TRUE(PixelsAre(ReadPixels(ImageObjectHandle(id)), [](int, int y) {
    return y == 1 ? AsPixel(kRed) : 0u;
  }));
}

TEST_F(ImageObjectsTest, FreeingTheDrawingTargetEndsTheDrawing) {
  const std::intptr_t handle = CreateImageObject(1, 4, 4);
  ASSERT_NE(StartDrawingOnImage(1), 0);
  // GDI does not delete a bitmap that is selected into a device context, so freeing the target has
  // to end the drawing first. The later DrawLine and StopDrawing then find nothing to work on and
  // must do no harm.
  FreeImageObject(1);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(handle)), 0u) << "the bitmap was not deleted";
  DrawLine(0, 0, 4, 0, kWhite);  // goes nowhere
  StopDrawing();
}

// CreateImageBitmap returns a bare bitmap without a number in the table, so FreeAllImageObjects
// would not reach it and the test deletes each one itself.
TEST_F(ImageObjectsTest, CreateImageBitmapMakesSectionsOfTheAskedDepth) {
  for (int depth : {1, 8, 24, 32}) {
    SCOPED_TRACE(depth);
    const auto bitmap = reinterpret_cast<HBITMAP>(CreateImageBitmap(7, 5, 0, depth));
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION section{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof section, &section), static_cast<int>(sizeof section));
    EXPECT_EQ(section.dsBmih.biWidth, 7);
    EXPECT_EQ(section.dsBmih.biHeight, 5);
    EXPECT_EQ(section.dsBm.bmBitsPixel, depth);
    DeleteObject(bitmap);
  }
  const auto compatible = reinterpret_cast<HBITMAP>(CreateImageBitmap(7, 5, IMAGE_DEVICE_DEPENDENT, 24));
  ASSERT_NE(compatible, nullptr);
  DIBSECTION section{};
  // The size returned is that of BITMAP, the answer for a bitmap that is not a section, although
  // there was room for a DIBSECTION.
  EXPECT_EQ(GetObjectW(compatible, sizeof section, &section), static_cast<int>(sizeof(BITMAP)));
  DeleteObject(compatible);
}

}  // namespace
