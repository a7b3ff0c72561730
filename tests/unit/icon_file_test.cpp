// The icon file check: what reaches the system lies inside the given bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../common/icon_file_builder.h"
#include "embedded_icons.h"
#include "imaging/icon_file.h"

using ekranix::imaging::FindFirstIconImage;
using ekranix::imaging::IconImageSpan;
using ekranix::testing::BuildIconFile;
using ekranix::testing::PutLong;
using ekranix::testing::PutWord;
using ekranix::testing::TestIconImage;
using Bytes = std::vector<std::uint8_t>;

namespace {

// One 16 x 16, 24-bit image: header 6, entry 16, image at 22: 40 + 768 + 64 bytes.
Bytes SmallIconFile() {
  // The byte positions and counts in the refusal table below hold only while the default image
  // stays 16 x 16 at 24 bits and the file 894 bytes long.
  return BuildIconFile({TestIconImage{}});
}

// Start of the image when the file has a single directory entry: 6 + 16. A second entry would move
// it to 38. Header fields are addressed from here: width at +4, stored height at +8, bit count at
// +14, compression at +16, palette colours at +32.
constexpr std::size_t kImage = 22;

TEST(IconFile, EmbeddedIconsPassWithTheirSizesAndDepths) {
  using namespace ekranix::resources;
  struct Case {
    const char* name;
    const EmbeddedIcon& icon;
    std::size_t fileSize;
    int side;
    int bits;
  };
  // The sizes follow from the layout. 16 x 16 at 24 bits gives 22 + 40 + 16 x 48 + 16 x 4 = 894,
  // 32 bits gives 1150, and 32 x 32 at 32 bits gives 22 + 40 + 4096 + 128 = 4286.
  const Case cases[] = {
      {"camera", kCameraIcon, 4286, 32, 32}, {"exit", kExitIcon, 894, 16, 24},
      {"folder", kFolderIcon, 894, 16, 24},  {"settings", kSettingsIcon, 1150, 16, 32},
      {"about", kAboutIcon, 894, 16, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.icon.size, c.fileSize);
    IconImageSpan span{};
    ASSERT_TRUE(FindFirstIconImage(c.icon.data, c.icon.size, &span));
    EXPECT_EQ(span.offset, 22u);
    EXPECT_EQ(span.size, c.fileSize - 22);
    EXPECT_EQ(span.width, c.side);
    // The image header stores twice this height, because it counts the mask rows too; the span
    // reports the picture's own rows.
    EXPECT_EQ(span.height, c.side);
    EXPECT_EQ(span.bitCount, c.bits);
  }
}

TEST(IconFile, FirstEntryIsUsedWhateverTheCountSays) {
  TestIconImage small;
  TestIconImage large;
  large.width = large.height = 32;
  large.bitCount = 32;
  Bytes file = BuildIconFile({small, large});
  IconImageSpan span{};
  ASSERT_TRUE(FindFirstIconImage(file.data(), file.size(), &span));
  // Two directory entries push the first image to 38, so the offset has to come from the entry and
  // not from a fixed 22.
  EXPECT_EQ(span.offset, 6u + 2 * 16);
  EXPECT_EQ(span.width, 16);
  EXPECT_EQ(span.bitCount, 24);

  // With the order swapped, the same span must now report the 32-pixel image, so position decides
  // and not size or depth. The span still holds the earlier result, which a successful call has to
  // overwrite.
  file = BuildIconFile({large, small});
  PutWord(file, 4, 0);  // a count of 0 does not stop the first entry from being read
  ASSERT_TRUE(FindFirstIconImage(file.data(), file.size(), &span));
  EXPECT_EQ(span.width, 32);
  EXPECT_EQ(span.height, 32);
  EXPECT_EQ(span.bitCount, 32);
}

TEST(IconFile, ImageThatExactlyFillsItsByteCountPasses) {
  Bytes file = SmallIconFile();
  file.push_back(0xAA);  // bytes after the image are not the entry's business
  IconImageSpan span{};
  ASSERT_TRUE(FindFirstIconImage(file.data(), file.size(), &span));
  EXPECT_EQ(span.size, 40u + 768 + 64);
  // The span is optional: with a null pointer the check still gives its answer.
  EXPECT_TRUE(FindFirstIconImage(file.data(), file.size(), nullptr));
}

TEST(IconFile, DataReadingBeyondItsSizeOrWithBadHeadersIsRefused) {
  struct Case {
    const char* rule;
    std::function<void(Bytes&)> spoil;
  };
  // Each change starts from the 894-byte file, whose entry keeps the byte count at 14 and the
  // offset at 18. Many limits are missed by the least possible amount: a count of 894 - 21 = 873
  // from offset 22 ends at 895, one byte too far. In the wrapping case 0xFFFFFFF0 + 0x20 is 0x10
  // in 32 bits, which would look like a small, valid end. Width 17 needs rows of 52 bytes where 48
  // are stored.
  const Case cases[] = {
      {"no bytes", [](Bytes& f) { f.clear(); }},
      {"header without an entry", [](Bytes& f) { f.resize(21); }},
      {"reserved word not 0", [](Bytes& f) { PutWord(f, 0, 1); }},
      {"type 2 (a cursor)", [](Bytes& f) { PutWord(f, 2, 2); }},
      {"type 0", [](Bytes& f) { PutWord(f, 2, 0); }},
      {"offset beyond the end", [](Bytes& f) { PutLong(f, 18, static_cast<std::uint32_t>(f.size() + 1)); }},
      {"byte count beyond the end", [](Bytes& f) { PutLong(f, 14, static_cast<std::uint32_t>(f.size() - 21)); }},
      {"offset + count wraps around", [](Bytes& f) { PutLong(f, 18, 0xFFFFFFF0u); PutLong(f, 14, 0x20); }},
      {"file cut inside the pixels", [](Bytes& f) { f.resize(f.size() - 1); }},
      {"byte count too small for a header", [](Bytes& f) { PutLong(f, 14, 39); }},
      {"byte count too small for the mask", [](Bytes& f) { PutLong(f, 14, 40 + 768 + 63); }},
      {"PNG-compressed image", [](Bytes& f) {
         // The signature lands on the header size field, which then reads as 0x474E5089 and not
         // 40.
         const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
         std::copy(png, png + 8, f.begin() + kImage);
       }},
      {"image header size past the byte count", [](Bytes& f) { PutLong(f, kImage, 40 + 768 + 64 + 1); }},
      {"image header size below 40", [](Bytes& f) { PutLong(f, kImage, 12); }},
      {"width 0", [](Bytes& f) { PutLong(f, kImage + 4, 0); }},
      {"negative width", [](Bytes& f) { PutLong(f, kImage + 4, 0xFFFFFFF0u); }},
      {"width larger than the pixels", [](Bytes& f) { PutLong(f, kImage + 4, 17); }},
      {"huge width", [](Bytes& f) { PutLong(f, kImage + 4, 0x7FFFFFFF); }},
      {"stored height 1 (no rows)", [](Bytes& f) { PutLong(f, kImage + 8, 1); }},
      {"negative height", [](Bytes& f) { PutLong(f, kImage + 8, 0xFFFFFFE0u); }},
      {"height larger than the pixels", [](Bytes& f) { PutLong(f, kImage + 8, 34); }},
      {"bit count 3", [](Bytes& f) { PutWord(f, kImage + 14, 3); }},
      {"bit count 0", [](Bytes& f) { PutWord(f, kImage + 14, 0); }},
      {"bit count 32 in a 24-bit image's bytes", [](Bytes& f) { PutWord(f, kImage + 14, 32); }},
      {"8 bits without room for the palette", [](Bytes& f) { PutWord(f, kImage + 14, 8); PutLong(f, 14, 40 + 256 * 4); }},
      {"compressed (bit fields)", [](Bytes& f) { PutLong(f, kImage + 16, 3); }},
      {"more than 256 palette colours", [](Bytes& f) { PutLong(f, kImage + 32, 257); }},
      {"palette colours past the byte count", [](Bytes& f) { PutLong(f, kImage + 32, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    // A fresh file for each case keeps one change from hiding the effect of the next.
    Bytes file = SmallIconFile();
    c.spoil(file);
    IconImageSpan span{};
    EXPECT_FALSE(FindFirstIconImage(file.data(), file.size(), &span));
  }
  EXPECT_FALSE(FindFirstIconImage(nullptr, 100, nullptr));
}

TEST(IconFile, PaletteImagesCountTheirPalette) {
  // 16 x 16 at 4 bits: 40 + 16 colours + 8 bytes x 16 rows + 4 bytes x 16 mask rows.
  Bytes file(22 + 40 + 64 + 128 + 64, 0);
  // Only the fields set here differ from zero. The entry's own width, height and depth stay 0 and
  // the file still passes, so the image header is what counts.
  PutWord(file, 2, 1);
  PutWord(file, 4, 1);
  PutLong(file, 14, 40 + 64 + 128 + 64);
  PutLong(file, 18, 22);
  PutLong(file, kImage, 40);
  PutLong(file, kImage + 4, 16);
  PutLong(file, kImage + 8, 32);
  PutWord(file, kImage + 12, 1);
  // The colours-used field at +32 stays 0, which at 4 bits means the full 16 colours, 64 bytes of
  // palette.
  PutWord(file, kImage + 14, 4);
  IconImageSpan span{};
  ASSERT_TRUE(FindFirstIconImage(file.data(), file.size(), &span));
  EXPECT_EQ(span.bitCount, 4);
  // At 4 bytes a colour the image would need 40 + 68 + 128 + 64 = 300 bytes, against the 296 its
  // entry grants.
  PutLong(file, kImage + 32, 17);  // 17 colours no longer fit
  EXPECT_FALSE(FindFirstIconImage(file.data(), file.size(), &span));
}

}  // namespace
