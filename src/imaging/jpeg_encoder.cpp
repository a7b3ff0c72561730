#include "imaging/jpeg_encoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "runtime/open_file.h"

static_assert(JPEG_LIB_VERSION == 62, "the libjpeg 6b interface");
#ifndef JCS_EXTENSIONS
#error "libjpeg-turbo is needed: it takes blue, green, red rows as they are"
#endif

namespace ekranix::imaging {

namespace {

struct JpegEncoderState {
  EncoderRecord record;
  bool registered = false;
};
JpegEncoderState state;

// libjpeg's standard manager, but an error comes back to CompressRows instead of ending
// the process, and no message is written anywhere (a GUI program has no stderr).
struct JumpingErrorManager {
  jpeg_error_mgr library;
  std::jmp_buf back;
};

[[noreturn]] void JumpBack(j_common_ptr codec) {
  std::longjmp(reinterpret_cast<JumpingErrorManager*>(codec->err)->back, 1);
}

void KeepQuiet(j_common_ptr) {}

// All of libjpeg's work. It holds only plain data, so an error can jump back here without
// skipping a destructor; the stream belongs to the caller.
int CompressRows(std::FILE* file, const unsigned char* rows, int width, int height, int stride,
                 int quality) {
  jpeg_compress_struct codec;
  JumpingErrorManager errors;
  std::memset(&codec, 0, sizeof codec);  // so that destroying it is safe at any point
  codec.err = jpeg_std_error(&errors.library);
  errors.library.trace_level = -1;  // no trace message, not even the coarse-table caution
  errors.library.error_exit = JumpBack;
  errors.library.output_message = KeepQuiet;
  if (setjmp(errors.back)) {
    jpeg_destroy_compress(&codec);
    return 0;
  }

  jpeg_CreateCompress(&codec, JPEG_LIB_VERSION, sizeof codec);
  jpeg_stdio_dest(&codec, file);
  codec.image_width = static_cast<JDIMENSION>(width);
  codec.image_height = static_cast<JDIMENSION>(height);
  codec.input_components = 3;
  // The rows' blue, green, red order as it is: libjpeg-turbo's colour conversion reads it
  // directly, with the same results as red, green, blue rows (JCS_RGB) would give.
  codec.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&codec);
  // Baseline tables at every quality: values above 255 are held at 255, so that every
  // decoder reads the file and tools read its quality back as the number it was given.
  jpeg_set_quality(&codec, quality, TRUE);
  jpeg_start_compress(&codec, TRUE);
  for (int i = 0; i < height; ++i) {
    // The buffer is bottom-up: the picture's top row is its last. libjpeg only reads rows.
    JSAMPROW scanline = const_cast<unsigned char*>(rows + static_cast<std::ptrdiff_t>(height - 1 - i) * stride);
    jpeg_write_scanlines(&codec, &scanline, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  return 1;
}

}  // namespace

void RegisterJpegEncoder() {
  if (state.registered) return;
  state.record.tag = IMAGE_FORMAT_JPEG;
  state.record.callback = JpegEncodeFile;
  RegisterImageEncoder(&state.record);
  state.registered = true;
}

int JpegEncodeFile(const ImagePathChar* path, const unsigned char* rows, int width, int height, int stride,
                   int quality) {
  std::FILE* file = runtime::OpenFileForWriting(path);
  if (!file) return 0;
  const int percent = std::clamp(quality, JPEG_QUALITY_MINIMUM, JPEG_QUALITY_MAXIMUM);
  const int written = rows ? CompressRows(file, rows, width, height, stride, percent) : 0;
  return runtime::CloseWrittenFile(file, written != 0);
}

}  // namespace ekranix::imaging
