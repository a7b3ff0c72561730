#pragma once
// Test helpers shared by the host and Windows tests: the writers' bottom-up BGR buffers
// made from a picture, and the files they write read back (BMP by hand, JPEG with libjpeg,
// PNG with libpng and zlib), with their markers and chunks listed.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace ekranix::testing {

using Bytes = std::vector<std::uint8_t>;

// A picture as 0x00RRGGBB values, top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool empty() const { return pixels.empty(); }
};

inline Picture MakePicture(int width, int height, const std::function<std::uint32_t(int, int)>& colour) {
  Picture picture{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.pixels.push_back(colour(x, y) & 0xFFFFFF);
  return picture;
}

// The buffer every writer takes: bottom row first, blue green red, rows of stride bytes;
// made here with one spare row after the last. Padding and the spare row hold filler,
// which no reader of the files may ever see.
struct RowBuffer {
  int width = 0;
  int height = 0;
  int stride = 0;
  Bytes bytes;
  const unsigned char* rows() const { return bytes.data(); }
};

inline RowBuffer MakeRows(const Picture& picture, std::uint8_t filler = 0xA5) {
  RowBuffer buffer;
  buffer.width = picture.width;
  buffer.height = picture.height;
  buffer.stride = 3 * picture.width + picture.width % 4;
  buffer.bytes.assign(static_cast<std::size_t>(buffer.stride) * (picture.height + 1), filler);
  for (int y = 0; y < picture.height; ++y) {
    std::uint8_t* row = buffer.bytes.data() + static_cast<std::size_t>(picture.height - 1 - y) * buffer.stride;
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t c = picture.at(x, y);
      row[3 * x] = static_cast<std::uint8_t>(c);
      row[3 * x + 1] = static_cast<std::uint8_t>(c >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(c >> 16);
    }
  }
  return buffer;
}

inline std::uint32_t ReadLong(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

inline std::uint32_t ReadBigLong(const Bytes& b, std::size_t at) {
  return (static_cast<std::uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// A 24-bit bottom-up BMP file as the writer makes it; empty when it is not one.
inline Picture DecodeBmp(const Bytes& file) {
  Picture picture;
  if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return picture;
  const int width = static_cast<int>(ReadLong(file, 18));
  const int height = static_cast<int>(ReadLong(file, 22));
  const std::size_t offset = ReadLong(file, 10);
  const std::size_t stride = 3 * width + width % 4;
  if (width <= 0 || height <= 0 || offset + stride * height > file.size()) return picture;
  picture.width = width;
  picture.height = height;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = file.data() + offset + (height - 1 - y) * stride;
    for (int x = 0; x < width; ++x)
      picture.pixels.push_back((row[3 * x + 2] << 16) | (row[3 * x + 1] << 8) | row[3 * x]);
  }
  return picture;
}

namespace detail {
struct JpegErrors {
  jpeg_error_mgr library;
  std::jmp_buf back;
};
[[noreturn]] inline void JpegJumpBack(j_common_ptr codec) {
  std::longjmp(reinterpret_cast<JpegErrors*>(codec->err)->back, 1);
}
inline void JpegQuiet(j_common_ptr) {}
}  // namespace detail

// A JPEG file decoded to RGB; empty when libjpeg refuses it. warnings, when given, gets the
// number of libjpeg's warnings (corrupt data it decoded past, a restart marker out of place).
inline Picture DecodeJpeg(const Bytes& file, int* warnings) {
  Picture picture;  // lives in this frame: the jump below skips no destructor
  jpeg_decompress_struct codec;
  detail::JpegErrors errors;
  std::memset(&codec, 0, sizeof codec);
  codec.err = jpeg_std_error(&errors.library);
  errors.library.error_exit = detail::JpegJumpBack;
  errors.library.output_message = detail::JpegQuiet;
  if (setjmp(errors.back)) {
    jpeg_destroy_decompress(&codec);
    picture.pixels.clear();
    return picture;
  }
  jpeg_create_decompress(&codec);
  jpeg_mem_src(&codec, const_cast<unsigned char*>(file.data()), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&codec, TRUE);
  codec.out_color_space = JCS_RGB;
  jpeg_start_decompress(&codec);
  picture.width = static_cast<int>(codec.output_width);
  picture.height = static_cast<int>(codec.output_height);
  picture.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height);
  Bytes row(static_cast<std::size_t>(picture.width) * 3);
  while (codec.output_scanline < codec.output_height) {
    JSAMPROW scanline = row.data();
    jpeg_read_scanlines(&codec, &scanline, 1);
    for (int x = 0; x < picture.width; ++x)
      picture.pixels.push_back((row[3 * x] << 16) | (row[3 * x + 1] << 8) | row[3 * x + 2]);
  }
  jpeg_finish_decompress(&codec);
  if (warnings) *warnings = static_cast<int>(errors.library.num_warnings);
  jpeg_destroy_decompress(&codec);
  return picture;
}

inline Picture DecodeJpeg(const Bytes& file) {
  return DecodeJpeg(file, nullptr);
}

// A PNG file decoded to RGB with libpng; empty when it refuses it.
inline Picture DecodePng(const Bytes& file) {
  Picture picture;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return picture;
  image.format = PNG_FORMAT_RGB;
  Bytes rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return picture;
  }
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    picture.pixels.push_back((rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2]);
  return picture;
}

struct PngChunk {
  std::string type;
  Bytes data;
  std::size_t totalSize;  // length, type, data and CRC
};

// The chunks after the signature; empty when the signature is wrong.
inline std::vector<PngChunk> PngChunks(const Bytes& file) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<PngChunk> chunks;
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return chunks;
  std::size_t at = 8;
  while (at + 12 <= file.size()) {
    const std::uint32_t length = ReadBigLong(file, at);
    if (at + 12 + length > file.size()) break;
    PngChunk chunk;
    chunk.type.assign(reinterpret_cast<const char*>(&file[at + 4]), 4);
    chunk.data.assign(file.begin() + at + 8, file.begin() + at + 8 + length);
    chunk.totalSize = 12 + length;
    chunks.push_back(chunk);
    at += 12 + length;
  }
  return chunks;
}

// The zlib stream of all IDAT chunks, inflated.
inline Bytes InflatedImageData(const std::vector<PngChunk>& chunks) {
  Bytes stream;
  for (const PngChunk& chunk : chunks)
    if (chunk.type == "IDAT") stream.insert(stream.end(), chunk.data.begin(), chunk.data.end());
  Bytes out(1 << 16);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return {};
  z.next_in = stream.data();
  z.avail_in = static_cast<uInt>(stream.size());
  Bytes result;
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    status = inflate(&z, Z_NO_FLUSH);
    result.insert(result.end(), out.data(), out.data() + (out.size() - z.avail_out));
  }
  inflateEnd(&z);
  return status == Z_STREAM_END ? result : Bytes{};
}

struct JpegSegment {
  std::uint8_t marker;  // the byte after 0xFF
  Bytes payload;        // without the length
};

// The marker segments from the start of the file up to and including the start of scan.
inline std::vector<JpegSegment> JpegSegments(const Bytes& file) {
  std::vector<JpegSegment> segments;
  if (file.size() < 2 || file[0] != 0xFF || file[1] != 0xD8) return segments;
  std::size_t at = 2;
  while (at + 4 <= file.size() && file[at] == 0xFF) {
    const std::uint8_t marker = file[at + 1];
    const std::size_t length = (file[at + 2] << 8) | file[at + 3];
    if (length < 2 || at + 2 + length > file.size()) break;
    segments.push_back({marker, Bytes(file.begin() + at + 4, file.begin() + at + 2 + length)});
    if (marker == 0xDA) break;
    at += 2 + length;
  }
  return segments;
}

// The largest difference of any colour channel between two pictures of one size; -1 when
// their sizes differ.
inline int LargestChannelDifference(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return -1;
  int largest = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    for (int shift = 0; shift < 24; shift += 8) {
      const int d = static_cast<int>((a.pixels[i] >> shift) & 0xFF) - static_cast<int>((b.pixels[i] >> shift) & 0xFF);
      largest = std::max(largest, d < 0 ? -d : d);
    }
  return largest;
}

// The mean difference of the colour channels between two pictures of one size, over every
// channel of every pixel; -1 when their sizes differ.
inline double MeanChannelDifference(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return -1;
  if (a.pixels.empty()) return 0;
  double total = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    for (int shift = 0; shift < 24; shift += 8) {
      const int d = static_cast<int>((a.pixels[i] >> shift) & 0xFF) - static_cast<int>((b.pixels[i] >> shift) & 0xFF);
      total += d < 0 ? -d : d;
    }
  return total / (3.0 * static_cast<double>(a.pixels.size()));
}

// The part of a picture from (left, top), width x height; empty when it does not fit.
inline Picture CropPicture(const Picture& picture, int left, int top, int width, int height) {
  Picture part;
  if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > picture.width ||
      top + height > picture.height)
    return part;
  part.width = width;
  part.height = height;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) part.pixels.push_back(picture.at(x, y));
  return part;
}

}  // namespace ekranix::testing
