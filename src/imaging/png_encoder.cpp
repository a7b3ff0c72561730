#include "imaging/png_encoder.h"

#include <cstddef>
#include <cstdio>

#include <png.h>

#include "runtime/open_file.h"

namespace ekranix::imaging {

namespace {

EncoderRecord pngRecord;
bool pngRegistered = false;

constexpr int kCompressionLevel = 9;

// An error comes back to WriteRows; nothing is written anywhere (a GUI program has no stderr).
[[noreturn]] void JumpBack(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

void KeepQuiet(png_structp, png_const_charp) {}

// All of libpng's work. It holds only plain data, so an error can jump back here without
// skipping a destructor; the stream belongs to the caller.
int WriteRows(std::FILE* file, const unsigned char* rows, int width, int height, int stride) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, KeepQuiet);
  if (!png) return 0;
  png_infop volatile info = nullptr;  // set after the return point, read when jumping back
  if (setjmp(png_jmpbuf(png))) {
    png_infop made = info;
    png_destroy_write_struct(&png, &made);
    return 0;
  }

  png_init_io(png, file);
  info = png_create_info_struct(png);
  if (!info) png_error(png, "no info structure");
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_set_compression_level(png, kCompressionLevel);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_set_bgr(png);
  png_write_info(png, info);
  // The buffer is bottom-up: start after its last row, the picture's top one.
  const unsigned char* row = rows + static_cast<std::ptrdiff_t>(stride) * height;
  for (int i = 0; i < height; ++i) {
    row -= stride;
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_infop made = info;
  png_destroy_write_struct(&png, &made);
  return 1;
}

}  // namespace

void RegisterPngEncoder() {
  if (pngRegistered) return;
  pngRecord.tag = IMAGE_FORMAT_PNG;
  pngRecord.callback = PngEncodeFile;
  RegisterImageEncoder(&pngRecord);
  pngRegistered = true;
}

int PngEncodeFile(const char* path, const unsigned char* rows, int width, int height, int stride,
                  int /*quality*/) {
  std::FILE* file = runtime::OpenFileForWriting(path);
  if (!file) return 0;
  const int written = rows ? WriteRows(file, rows, width, height, stride) : 0;
  return runtime::CloseWrittenFile(file, written != 0);
}

}  // namespace ekranix::imaging
