/*
 * Keeps a table of encoders by format tag and turns bottom-up 24-bit rows into picture files.
 * WriteShotRows chooses the path: for JPEG and PNG it registers the encoder, then RunImageEncoder
 * looks the tag up and calls the record's callback; other tags go through BmpHeaderForRows to
 * WriteBmpFile. An encoder has to be in the table before RunImageEncoder is asked for its tag.
 * ImageRowStride sets the row length on both paths.
 */
#include "imaging/image_saving.h"
#include "imaging/image_saving_testing.h"

#include <cstdio>

#include "imaging/jpeg_encoder.h"
#include "imaging/png_encoder.h"
#include "services/open_file.h"

namespace ekranix::imaging {

namespace {

// The encoder state.
struct ImageSavingState {
  // Slots 0 to count - 1 hold non-null pointers, since RegisterImageEncoder turns null away; the
  // lookups rely on that.
  const EncoderRecord* records[ENCODER_TABLE_SIZE];
  int count;
};
ImageSavingState state;  // zero at program start

constexpr std::uint32_t kFileHeaderSize = 14;

// Bytes are stored one by one, lowest first, so the file is little-endian whatever the processor's
// order and the address needs no alignment.
void PutWord(unsigned char* at, std::uint32_t value) {
  at[0] = static_cast<unsigned char>(value);
  at[1] = static_cast<unsigned char>(value >> 8);
}

void PutLong(unsigned char* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

bool WriteAll(std::FILE* file, const void* data, std::size_t size) {
  return std::fwrite(data, 1, size, file) == size;
}

}  // namespace

int ImageRowStride(int width) {
  // 4 x width is a multiple of 4, so adding width mod 4 to 3 x width fills the row up: width 5
  // gives 15 + 1 = 16.
  return 3 * width + width % 4;
}

void RegisterImageEncoder(const EncoderRecord* record) {
  if (!record || state.count >= ENCODER_TABLE_SIZE) return;
  state.records[state.count] = record;
  ++state.count;
}

const EncoderRecord* FindImageEncoder(ImageFormatTag tag) {
  // A second record under the same tag takes a slot but is never returned.
  for (int slot = 0; slot < state.count; ++slot)
    if (state.records[slot]->tag == tag) return state.records[slot];
  return nullptr;
}

int RegisteredImageEncoderCount() {
  return state.count;
}

const EncoderRecord* RegisteredImageEncoder(int slot) {
  return slot >= 0 && slot < state.count ? state.records[slot] : nullptr;
}

int RunImageEncoder(ImageFormatTag tag, const ImagePathChar* path, const unsigned char* rows, int width,
                    int height, int stride, int quality) {
  const EncoderRecord* encoder = FindImageEncoder(tag);
  if (!encoder || !encoder->callback) return 0;
  return encoder->callback(path, rows, width, height, stride, quality);
}

BmpInfoHeader BmpHeaderForRows(int width, int height) {
  BmpInfoHeader header;
  header.width = width;
  header.height = height;
  header.sizeImage = static_cast<std::uint32_t>(ImageRowStride(width)) * static_cast<std::uint32_t>(height);
  return header;
}

int WriteBmpFile(const ImagePathChar* path, const BmpInfoHeader& header, const unsigned char* rows) {
  if (!rows || header.width <= 0 || header.height <= 0) return 0;
  // Refused before the file is opened, so an existing file at path stays as it was.
  if (header.size != 40 || header.clrUsed != 0) return 0;  // only the layout above
  std::FILE* file = runtime::OpenFileForWriting(path);
  if (!file) return 0;

  const std::uint32_t rows_offset = kFileHeaderSize + header.size + 4 * header.clrUsed;
  // The bytes not named here start as zero, which the reserved fields at 6 to 9 need.
  unsigned char file_header[kFileHeaderSize] = {'B', 'M'};
  PutLong(file_header + 2, rows_offset + header.sizeImage);
  PutLong(file_header + 10, rows_offset);

  unsigned char info[40] = {};
  PutLong(info + 0, header.size);
  PutLong(info + 4, static_cast<std::uint32_t>(header.width));
  PutLong(info + 8, static_cast<std::uint32_t>(header.height));
  PutWord(info + 12, header.planes);
  PutWord(info + 14, header.bitCount);
  PutLong(info + 16, header.compression);
  PutLong(info + 20, header.sizeImage);
  PutLong(info + 24, static_cast<std::uint32_t>(header.xPelsPerMeter));
  PutLong(info + 28, static_cast<std::uint32_t>(header.yPelsPerMeter));
  PutLong(info + 32, header.clrUsed);
  PutLong(info + 36, header.clrImportant);

  // The amount read from rows follows from width and height, not from header.sizeImage, which only
  // goes into the file.
  const std::size_t pixel_bytes =
      static_cast<std::size_t>(ImageRowStride(header.width)) * static_cast<std::size_t>(header.height);
  // The first short write stops the rest, and CloseWrittenFile learns of it through written.
  const bool written = WriteAll(file, file_header, sizeof file_header) && WriteAll(file, info, sizeof info) &&
                       WriteAll(file, rows, pixel_bytes);
  return runtime::CloseWrittenFile(file, written);
}

int WriteShotRows(const ImagePathChar* path, ImageFormatTag tag, const unsigned char* rows, int width, int height,
                  int quality) {
  const int stride = ImageRowStride(width);
  if (tag == IMAGE_FORMAT_JPEG) {
    // Without this the lookup on the next line could find no record and return 0.
    RegisterJpegEncoder();
    return RunImageEncoder(IMAGE_FORMAT_JPEG, path, rows, width, height, stride, quality);
  }
  if (tag == IMAGE_FORMAT_PNG) {
    RegisterPngEncoder();
    return RunImageEncoder(IMAGE_FORMAT_PNG, path, rows, width, height, stride, DEFAULT_SAVE_QUALITY);
  }
  return WriteBmpFile(path, BmpHeaderForRows(width, height), rows);
}

}  // namespace ekranix::imaging
