#include "imaging/png_encoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <zlib.h>

#include "imaging/parallel_deflate.h"
#include "runtime/open_file.h"

namespace ekranix::imaging {

namespace {

struct PngEncoderState {
  EncoderRecord record;
  bool registered = false;
};
PngEncoderState state;

constexpr std::size_t kDataChunkSize = 8192;
constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

void PutBigLong(unsigned char* at, std::uint32_t value) {
  at[0] = static_cast<unsigned char>(value >> 24);
  at[1] = static_cast<unsigned char>(value >> 16);
  at[2] = static_cast<unsigned char>(value >> 8);
  at[3] = static_cast<unsigned char>(value);
}

// One chunk: length, type, data, and the CRC-32 of type and data.
bool WriteChunk(std::FILE* file, const char* type, const unsigned char* data, std::size_t size) {
  unsigned char head[8];
  PutBigLong(head, static_cast<std::uint32_t>(size));
  for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<unsigned char>(type[i]);
  uLong crc = crc32(0, head + 4, 4);
  if (size) crc = crc32(crc, data, static_cast<uInt>(size));
  unsigned char tail[4];
  PutBigLong(tail, static_cast<std::uint32_t>(crc));
  return std::fwrite(head, 1, 8, file) == 8 && (size == 0 || std::fwrite(data, 1, size, file) == size) &&
         std::fwrite(tail, 1, 4, file) == 4;
}

// The rows as the PNG stream holds them, top row first: the filter byte 0, then red,
// green, blue of each pixel, read straight from the caller's bottom-up blue-green-red rows.
struct ImageData {
  const unsigned char* rows;
  int height;
  std::size_t stride;
  std::size_t rowSize;  // 1 + 3 x width
};

void ReadImageData(const void* context, std::size_t offset, std::size_t length, unsigned char* out) {
  const auto& image = *static_cast<const ImageData*>(context);
  std::size_t row = offset / image.rowSize, column = offset % image.rowSize;
  while (length) {
    const std::size_t part = std::min(length, image.rowSize - column);
    const unsigned char* source = image.rows + (image.height - 1 - row) * image.stride;
    std::size_t done = 0;
    if (column == 0) out[done++] = 0;  // filter type 0
    const std::size_t first = column + done - 1;  // within the row's pixel bytes
    const unsigned char* pixel = source + (first - first % 3);
    std::size_t channel = first % 3;  // 0 red, 1 green, 2 blue: bytes 2, 1, 0 of the pixel
    for (; done < part; ++done) {
      out[done] = pixel[2 - channel];
      if (++channel == 3) channel = 0, pixel += 3;
    }
    out += part;
    length -= part;
    column = 0;
    ++row;
  }
}

// Cuts the zlib stream into IDAT chunks of kDataChunkSize bytes, the last one shorter.
struct DataChunks {
  std::FILE* file = nullptr;
  std::size_t used = 0;
  unsigned char data[kDataChunkSize];
};

bool WriteImageData(void* context, const unsigned char* bytes, std::size_t size) {
  auto& chunks = *static_cast<DataChunks*>(context);
  while (size) {
    const std::size_t part = std::min(size, kDataChunkSize - chunks.used);
    std::memcpy(chunks.data + chunks.used, bytes, part);
    chunks.used += part;
    bytes += part;
    size -= part;
    if (chunks.used == kDataChunkSize) {
      if (!WriteChunk(chunks.file, "IDAT", chunks.data, chunks.used)) return false;
      chunks.used = 0;
    }
  }
  return true;
}

}  // namespace

int WritePngStream(std::FILE* file, const unsigned char* rows, int width, int height, int stride, int workers) {
  if (!rows || width <= 0 || height <= 0 || stride < 3 * static_cast<std::int64_t>(width)) return 0;
  const std::uint64_t row_size = 1 + 3 * static_cast<std::uint64_t>(width);
  if (row_size * static_cast<std::uint64_t>(height) > static_cast<std::size_t>(-1) / 2) return 0;
  unsigned char header[13] = {};
  PutBigLong(header, static_cast<std::uint32_t>(width));
  PutBigLong(header + 4, static_cast<std::uint32_t>(height));
  header[8] = 8;  // bits per channel
  header[9] = 2;  // truecolour; compression, filter method and interlace stay 0
  if (std::fwrite(kSignature, 1, sizeof kSignature, file) != sizeof kSignature ||
      !WriteChunk(file, "IHDR", header, sizeof header))
    return 0;

  const ImageData image{rows, height, static_cast<std::size_t>(stride), static_cast<std::size_t>(row_size)};
  DataChunks chunks;
  chunks.file = file;
  ParallelDeflateJob job;
  job.inputSize = static_cast<std::size_t>(row_size * static_cast<std::uint64_t>(height));
  job.read = ReadImageData;
  job.readContext = &image;
  job.write = WriteImageData;
  job.writeContext = &chunks;
  job.workers = workers > 0 ? workers : DefaultDeflateWorkers(job.inputSize);
  if (!ParallelDeflate(job)) return 0;
  if (chunks.used && !WriteChunk(file, "IDAT", chunks.data, chunks.used)) return 0;
  return WriteChunk(file, "IEND", nullptr, 0) ? 1 : 0;
}

namespace {

// The whole file on as many workers as the picture has use for.
int WriteRows(std::FILE* file, const unsigned char* rows, int width, int height, int stride) {
  return WritePngStream(file, rows, width, height, stride, 0);
}

}  // namespace

void RegisterPngEncoder() {
  if (state.registered) return;
  state.record.tag = IMAGE_FORMAT_PNG;
  state.record.callback = PngEncodeFile;
  RegisterImageEncoder(&state.record);
  state.registered = true;
}

int PngEncodeFile(const ImagePathChar* path, const unsigned char* rows, int width, int height, int stride,
                  int /*quality*/) {
  std::FILE* file = runtime::OpenFileForWriting(path);
  if (!file) return 0;
  const int written = rows ? WriteRows(file, rows, width, height, stride) : 0;
  return runtime::CloseWrittenFile(file, written != 0);
}

}  // namespace ekranix::imaging
