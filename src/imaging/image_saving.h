#pragma once
// Saving an image as a file: one 24-bit pixel buffer for every format, the registry of
// encoders by format tag, and the BMP writer.
//
// The pixel buffer every writer is given: height rows of stride bytes, the bottom row of
// the picture first; each pixel blue, green, red; stride = 3 x width rounded up to a
// multiple of 4 (= 3 x width + width mod 4), the rest of a row is padding. A screen grab
// has one spare row after the last (ROW_BUFFER_SPARE_ROWS); a writer reads nothing beyond
// the last row all the same, since the bits of another DIB section end there. The buffer
// belongs to the caller and lives for the call; writers only read it, so several threads
// may write one buffer at once.
//
// The BMP file (little-endian), a 2 x 1 picture for example (stride 8):
//   0  "BM"        2  file size 54 + stride x height = 62   6  0 (16 bits)   8  0 (16 bits)
//   10 54 (where the rows start)
//   14 40 (header size)   18 width 2   22 height 1 (positive: bottom-up)   26 planes 1 (16)
//   28 24 bits (16)       30 0 (uncompressed)   34 stride x height = 8   38 0   42 0
//   46 0 colours used     50 0 important colours
//   54 the rows, as in the buffer: B G R B G R pad pad
#include <cstdint>

#include "imaging/image_objects.h"
#include "services/file_path.h"

namespace ekranix::imaging {

// A four-character code naming an encoder; its bytes in memory spell the format.
using ImageFormatTag = std::uint32_t;
constexpr ImageFormatTag IMAGE_FORMAT_BMP = 0;  // no encoder: WriteBmpFile
constexpr ImageFormatTag IMAGE_FORMAT_JPEG = 0x4745504A;  // "JPEG"
constexpr ImageFormatTag IMAGE_FORMAT_PNG = 0x00474E50;   // "PNG"

constexpr int DEFAULT_SAVE_QUALITY = 7;
constexpr int ROW_BUFFER_SPARE_ROWS = 1;
constexpr int ENCODER_TABLE_SIZE = 100;

// Writes the buffer above to path (a runtime::FilePath's characters: UTF-16 on Windows),
// creating or replacing the file. Returns non-zero when the file was written, 0 otherwise.
// quality means what the encoder says.
using ImagePathChar = runtime::PathChar;
using ImageEncoderCallback = int (*)(const ImagePathChar* path, const unsigned char* rows, int width,
                                     int height, int stride, int quality);

struct EncoderRecord {
  ImageFormatTag tag;  // never 0
  ImageEncoderCallback callback;
};

// Bytes per row of the buffer for a width.
int ImageRowStride(int width);

// The registry. It keeps the record's address for ever: records are static. Records past
// ENCODER_TABLE_SIZE are ignored. The search runs from the first registered to the last.
void RegisterImageEncoder(const EncoderRecord* record);
const EncoderRecord* FindImageEncoder(ImageFormatTag tag);

// Hands the buffer to the first encoder registered for tag; 0 (nothing written) when none is.
int RunImageEncoder(ImageFormatTag tag, const ImagePathChar* path, const unsigned char* rows, int width,
                    int height, int stride, int quality);

// The 40-byte information header of a BMP file (BITMAPINFOHEADER), field by field.
struct BmpInfoHeader {
  std::uint32_t size = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;
  std::uint32_t sizeImage = 0;
  std::int32_t xPelsPerMeter = 0;
  std::int32_t yPelsPerMeter = 0;
  std::uint32_t clrUsed = 0;
  std::uint32_t clrImportant = 0;
};

// The header of the 24-bit buffer for width x height.
BmpInfoHeader BmpHeaderForRows(int width, int height);

// Writes the 14-byte file header, header (40 bytes; 24 bits, no colour table) and the
// stride x height bytes of rows. Returns 1 when all of it was written and the file closed
// cleanly, 0 otherwise; a file that failed part-way is deleted (runtime::CloseWrittenFile).
int WriteBmpFile(const ImagePathChar* path, const BmpInfoHeader& header, const unsigned char* rows);

// A screenshot's rows written as its format has it: JPEG with quality (libjpeg's, 1 to 100),
// PNG (quality not used), and BMP for every other tag, so that a shot always gives a file.
// The encoders are registered here as needed. Non-zero when the file was written; why not
// is in runtime::LastFileWriteError (this thread's).
int WriteShotRows(const ImagePathChar* path, ImageFormatTag tag, const unsigned char* rows, int width, int height,
                  int quality);

// Windows: converts image (a bitmap, not an icon, not the current drawing target) into the
// buffer with GetDIBits and writes it: tag 0 as BMP, any other tag through its encoder. A
// bitmap laid out as the buffer already (CreateRowImageObject) is written from its own bits.
// 0 for a missing image, a null path, an icon, a tag nothing registered or any failure;
// then no file is made or changed, unless the writer itself failed part-way (it deletes the
// file then). runtime::LastFileWriteError tells why a writer failed.
int SaveImageObject(ImageNumber image, const ImagePathChar* path, ImageFormatTag tag = IMAGE_FORMAT_BMP,
                    int quality = DEFAULT_SAVE_QUALITY);

}  // namespace ekranix::imaging
