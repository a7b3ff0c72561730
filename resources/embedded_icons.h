#pragma once
// The five icon files the program carries in its data, each a complete .ico file with one
// image, and the larger drawings of the four menu icons. The bytes are those of
// resources/*.ico and resources/larger/*.ico, embedded at build time.
#include <cstddef>

namespace ekranix::resources {

struct EmbeddedIcon {
  const unsigned char* data;
  std::size_t size;
};

extern const EmbeddedIcon kCameraIcon;    // 32x32, 32 bits with alpha: the tray icon
extern const EmbeddedIcon kExitIcon;      // 16x16, 24 bits: red cross
extern const EmbeddedIcon kFolderIcon;    // 16x16, 24 bits: yellow folder, green arrow
extern const EmbeddedIcon kSettingsIcon;  // 16x16, 32 bits with alpha: hammer and screwdriver
extern const EmbeddedIcon kAboutIcon;     // 16x16, 24 bits: white question mark, blue disc

// The four menu icons drawn again at 20, 24 and 32 pixels (resources/larger/NAME-SIZE.ico),
// for menus at 120, 144 and 192 DPI: each one image of the depth of its 16-pixel file.
constexpr int kLargerIconSizes[3] = {20, 24, 32};
extern const EmbeddedIcon kExitIconLarger[3];
extern const EmbeddedIcon kFolderIconLarger[3];
extern const EmbeddedIcon kSettingsIconLarger[3];
extern const EmbeddedIcon kAboutIconLarger[3];

}  // namespace ekranix::resources
