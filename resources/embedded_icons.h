#pragma once
// The five icon files the program carries in its data, each a complete .ico file with one
// image. The bytes are those of resources/*.ico, embedded at build time.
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

}  // namespace ekranix::resources
