// The five icon files the program carries: their layout to the byte, that the generator in
// tools/ still draws exactly them, and that each picture shows its subject where it should.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "embedded_icons.h"

using ekranix::resources::EmbeddedIcon;

namespace {

// Reads little-endian values byte by byte, so the position need not be aligned. The bytes 7E 04
// give 0x047E, which is 1150.
unsigned U16(const unsigned char* p) { return p[0] | p[1] << 8; }
uint32_t U32(const unsigned char* p) { return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16; }

struct IconCase {
  const char* file;
  const EmbeddedIcon* icon;
  int size, bits;
  size_t file_size;
};

// The layout test and the generator test both walk this table. The names must match the files in
// resources/ and those the generator writes, since paths are built from them.
const IconCase kIcons[] = {
    {"camera.ico", &ekranix::resources::kCameraIcon, 32, 32, 4286},
    {"exit.ico", &ekranix::resources::kExitIcon, 16, 24, 894},
    {"folder.ico", &ekranix::resources::kFolderIcon, 16, 24, 894},
    {"settings.ico", &ekranix::resources::kSettingsIcon, 16, 32, 1150},
    {"about.ico", &ekranix::resources::kAboutIcon, 16, 24, 894},
};

// A file that cannot be opened comes back as an empty string, not as an error, so callers have to
// tell a missing file from a matching one themselves.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Colour of pixel (x, y), y counted from the top, and whether the mask leaves it visible.
struct Pixel {
  int r, g, b;
  bool visible;
};
// Works for square icons of 24 or 32 bits with one directory entry. Nothing is range-checked: x
// and y must lie between 0 and size - 1.
Pixel PixelAt(const EmbeddedIcon& icon, int x, int y) {
  const unsigned char* image = icon.data + 22;
  const int size = static_cast<int>(U32(image + 4)), bits = U16(image + 14);
  // Rows of both parts are padded to 4 bytes. At 16 pixels and 24 bits a colour row is 48 bytes,
  // and a mask row needs 2 bytes but takes 4.
  const int colour_row = (size * bits / 8 + 3) / 4 * 4, mask_row = (size + 31) / 32 * 4;
  // Rows are stored bottom first, so y = 0 in a 16-pixel icon is stored row 15.
  const int row = size - 1 - y;
  const unsigned char* colour = image + 40 + row * colour_row + x * bits / 8;
  // The mask begins after all the colour rows and uses the same bottom-first order.
  const unsigned char* mask = image + 40 + size * colour_row + row * mask_row;
  // The highest bit is the leftmost pixel: x = 10 is bit 0x20 of the second byte. A set bit hides
  // the pixel.
  const bool masked = mask[x / 8] & (0x80 >> (x % 8));
  // Only 32-bit pixels have an alpha byte. At 24 bits colour[3] would already belong to the next
  // pixel or to what follows the row.
  const bool opaque = bits == 32 ? colour[3] > 0 : true;
  // The bytes are stored blue, green, red, hence the reversed indices.
  return {colour[2], colour[1], colour[0], !masked && opaque};
}

// The colour tests compare channels loosely, so shading and smoothed edges still pass: (40, 90,
// 200) counts as blue. A hidden pixel has no colour here, whatever its bytes hold.
bool IsBlue(Pixel p) { return p.visible && p.b > 150 && p.b > p.r + 60 && p.b > p.g + 30; }
bool IsRed(Pixel p) { return p.visible && p.r > 180 && p.g < 80 && p.b < 80; }
bool IsWhite(Pixel p) { return p.visible && p.r > 220 && p.g > 220 && p.b > 220; }
bool IsYellow(Pixel p) { return p.visible && p.r > 200 && p.g > 150 && p.b < 130; }
bool IsGreen(Pixel p) { return p.visible && p.g > 120 && p.g > p.r + 60 && p.g > p.b + 60; }

TEST(Icons, EachFileHasOneImageOfItsSizeAndDepth) {
  for (const IconCase& c : kIcons) {
    SCOPED_TRACE(c.file);
    const EmbeddedIcon& icon = *c.icon;
    // Stops the test on a wrong size, because the fields below are read at fixed positions without
    // further checks.
    ASSERT_EQ(icon.size, c.file_size);
    EXPECT_EQ(U16(icon.data), 0u);      // reserved
    EXPECT_EQ(U16(icon.data + 2), 1u);  // icon
    EXPECT_EQ(U16(icon.data + 4), 1u);  // one directory entry
    const unsigned char* entry = icon.data + 6;
    EXPECT_EQ(entry[0], c.size);
    EXPECT_EQ(entry[1], c.size);
    EXPECT_EQ(entry[2], 0);  // no palette
    EXPECT_EQ(U16(entry + 4), 1u);
    EXPECT_EQ(U16(entry + 6), static_cast<unsigned>(c.bits));
    // The image takes everything after the 22 bytes of header and entry, for instance 894 - 22 =
    // 872.
    EXPECT_EQ(U32(entry + 8), c.file_size - 22);
    EXPECT_EQ(U32(entry + 12), 22u);
    const unsigned char* header = icon.data + 22;
    EXPECT_EQ(U32(header), 40u);
    EXPECT_EQ(U32(header + 4), static_cast<uint32_t>(c.size));
    EXPECT_EQ(U32(header + 8), static_cast<uint32_t>(c.size * 2));  // colour and mask rows
    EXPECT_EQ(U16(header + 12), 1u);
    EXPECT_EQ(U16(header + 14), static_cast<unsigned>(c.bits));
    EXPECT_EQ(U32(header + 16), 0u);  // no compression
  }
}

// The larger drawings of the four menu icons, beside their 16-pixel files.
struct LargerCase {
  const char* name;
  // Points to three icons, and index i here goes with kLargerIconSizes[i]; the loops below rely on
  // the two staying in step.
  const EmbeddedIcon* icons;  // at kLargerIconSizes
  int bits;
};
const LargerCase kLarger[] = {
    {"exit", ekranix::resources::kExitIconLarger, 24},
    {"folder", ekranix::resources::kFolderIconLarger, 24},
    {"settings", ekranix::resources::kSettingsIconLarger, 32},
    {"about", ekranix::resources::kAboutIconLarger, 24},
};

// Header and entry, image header, then one colour row and one mask row per pixel row. For 16
// pixels at 24 bits: 62 + 16 x (48 + 4) = 894.
size_t IconFileSize(int size, int bits) {
  const size_t colour_row = (size * bits / 8 + 3) / 4 * 4, mask_row = (size + 31) / 32 * 4;
  return 22 + 40 + size * (colour_row + mask_row);
}

TEST(Icons, LargerMenuIconsAreOneImageOfTheirSizeAndTheDepthOfTheirSmallFile) {
  for (const LargerCase& c : kLarger)
    for (int i = 0; i < 3; ++i) {
      const int size = ekranix::resources::kLargerIconSizes[i];
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size));
      const EmbeddedIcon& icon = c.icons[i];
      ASSERT_EQ(icon.size, IconFileSize(size, c.bits));
      EXPECT_EQ(U16(icon.data + 4), 1u);  // one directory entry
      // The entry holds width and height in one byte each, so this comparison works only for sizes
      // below 256.
      EXPECT_EQ(icon.data[6], size);
      EXPECT_EQ(icon.data[7], size);
      EXPECT_EQ(U16(icon.data + 6 + 6), static_cast<unsigned>(c.bits));
      EXPECT_EQ(U32(icon.data + 22 + 4), static_cast<uint32_t>(size));
      EXPECT_EQ(U32(icon.data + 22 + 8), static_cast<uint32_t>(size * 2));
    }
  // The file sizes of the exact files come out of the same arithmetic.
  EXPECT_EQ(IconFileSize(16, 24), 894u);
  EXPECT_EQ(IconFileSize(16, 32), 1150u);
}

TEST(Icons, LargerMenuIconsShowTheirSubjectsWhereTheSmallOnesDo) {
  using namespace ekranix::resources;
  for (int i = 0; i < 3; ++i) {
    const int size = kLargerIconSizes[i];
    SCOPED_TRACE(size);
    // A point of the 16-pixel picture, at this size.
    const auto at = [size](const EmbeddedIcon& icon, int x, int y) {
      // Scales by whole-number division, rounding down: at a size of 24, x = 3 lands on 4.
      // Coordinates from 0 to 15 stay inside the picture.
      return PixelAt(icon, x * size / 16, y * size / 16);
    };
    EXPECT_TRUE(IsRed(at(kExitIconLarger[i], 8, 8))) << "cross centre";
    EXPECT_FALSE(at(kExitIconLarger[i], 8, 1).visible) << "between the arms";
    EXPECT_TRUE(IsYellow(at(kFolderIconLarger[i], 3, 12))) << "folder body";
    EXPECT_TRUE(IsGreen(at(kFolderIconLarger[i], 10, 3))) << "arrow";
    EXPECT_TRUE(IsBlue(at(kAboutIconLarger[i], 2, 8))) << "disc";
    EXPECT_TRUE(IsWhite(at(kAboutIconLarger[i], 8, 12))) << "dot of the question mark";
    EXPECT_FALSE(at(kAboutIconLarger[i], 0, 0).visible);
    EXPECT_TRUE(at(kSettingsIconLarger[i], 8, 8).visible) << "where the tools cross";
    EXPECT_FALSE(PixelAt(kSettingsIconLarger[i], 0, 0).visible) << "above the hammer's head";
    // Asks for the true last column. Scaling x = 15 would stop short of it, at 30 for a size of
    // 32.
    EXPECT_FALSE(PixelAt(kSettingsIconLarger[i], size - 1, 0).visible) << "beyond the screwdriver's tip";
  }
}

TEST(Icons, TheGeneratorStillDrawsTheCommittedFiles) {
  const char* binary_dir = std::getenv("EKRANIX_BINARY_DIR");
  const char* source_dir = std::getenv("EKRANIX_SOURCE_DIR");
  // Must come before the strings below are built, since a std::string cannot be made from a null
  // pointer.
  ASSERT_TRUE(binary_dir && source_dir) << "run through ctest, which sets EKRANIX_BINARY_DIR and EKRANIX_SOURCE_DIR";
  const std::string binary = binary_dir, source = source_dir;
  // The icons are drawn into the build tree, so the committed files are never overwritten by the
  // test.
  const std::string folder = binary + "/icons-again";
  // The generator runs only if mkdir succeeded, and the result is 0 only if both did. The quotes
  // keep folder names with spaces in one piece.
  ASSERT_EQ(std::system(("mkdir -p '" + folder + "/larger' && '" + binary + "/icongen' '" + folder + "'").c_str()), 0);
  for (const IconCase& c : kIcons) {
    SCOPED_TRACE(c.file);
    const std::string drawn = ReadFile(folder + "/" + c.file);
    EXPECT_EQ(drawn, ReadFile(source + "/resources/" + c.file));
    // Drawn, committed and embedded bytes must all agree, so a change to the drawing means
    // renewing the committed files and rebuilding. The length is passed because icon data contains
    // zero bytes.
    EXPECT_EQ(drawn, std::string(reinterpret_cast<const char*>(c.icon->data), c.icon->size));
  }
  for (const LargerCase& c : kLarger)
    for (int i = 0; i < 3; ++i) {
      const std::string file = std::string("larger/") + c.name + "-" +
                               std::to_string(ekranix::resources::kLargerIconSizes[i]) + ".ico";
      SCOPED_TRACE(file);
      const std::string drawn = ReadFile(folder + "/" + file);
      // Two missing files would both read as empty and compare equal in the next check.
      EXPECT_FALSE(drawn.empty());
      EXPECT_EQ(drawn, ReadFile(source + "/resources/" + file));
      EXPECT_EQ(drawn, std::string(reinterpret_cast<const char*>(c.icons[i].data), c.icons[i].size));
    }
}

TEST(Icons, PicturesShowTheirSubjects) {
  using namespace ekranix::resources;
  EXPECT_TRUE(IsBlue(PixelAt(kCameraIcon, 17, 19))) << "camera lens";
  EXPECT_FALSE(PixelAt(kCameraIcon, 0, 0).visible) << "camera corner";
  EXPECT_TRUE(IsRed(PixelAt(kExitIcon, 8, 8))) << "cross centre";
  EXPECT_TRUE(IsRed(PixelAt(kExitIcon, 3, 3)));
  EXPECT_FALSE(PixelAt(kExitIcon, 8, 1).visible) << "between the arms";
  EXPECT_TRUE(IsYellow(PixelAt(kFolderIcon, 3, 12))) << "folder body";
  EXPECT_TRUE(IsGreen(PixelAt(kFolderIcon, 10, 3))) << "arrow";
  EXPECT_TRUE(IsBlue(PixelAt(kAboutIcon, 2, 8))) << "disc";
  EXPECT_TRUE(IsWhite(PixelAt(kAboutIcon, 8, 12))) << "dot of the question mark";
  EXPECT_FALSE(PixelAt(kAboutIcon, 0, 0).visible);
  // Fails only if all four points are visible; one transparent point among them is enough to show
  // that the background is not filled.
  EXPECT_FALSE(PixelAt(kSettingsIcon, 15, 0).visible && PixelAt(kSettingsIcon, 0, 15).visible &&
               PixelAt(kSettingsIcon, 15, 15).visible && PixelAt(kSettingsIcon, 8, 0).visible);
  EXPECT_TRUE(PixelAt(kSettingsIcon, 8, 8).visible) << "where the tools cross";
}

}  // namespace
