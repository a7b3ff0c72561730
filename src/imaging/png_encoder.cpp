#include "imaging/png_encoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <zlib.h>

#include "imaging/parallel_deflate.h"
#include "services/open_file.h"

namespace ekranix::imaging {

namespace {

struct PngEncoderState {
  EncoderRecord record;
  bool registered = false;
};
PngEncoderState state;

constexpr std::size_t kDataChunkSize = PNG_DATA_CHUNK_SIZE;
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

// The rows as the PNG stream holds them, top row first: each row its filter type and the
// filtered red, green, blue bytes, made straight from the caller's bottom-up blue-green-red
// rows. The type of a row depends on that row and the one above only, so any worker can
// make any part of the stream, and the bytes do not depend on which one does.
struct ImageData {
  const unsigned char* rows;
  int height;
  std::size_t stride;
  std::size_t rowSize;  // 1 + 3 x width
};

// Picture row `row` (0 = top) in the file's byte order: red, green, blue.
void PixelRow(const ImageData& image, std::size_t row, unsigned char* out) {
  const unsigned char* source = image.rows + (static_cast<std::size_t>(image.height) - 1 - row) * image.stride;
  const std::size_t bytes = image.rowSize - 1;
  for (std::size_t at = 0; at < bytes; at += 3, source += 3) {
    out[at] = source[2];
    out[at + 1] = source[1];
    out[at + 2] = source[0];
  }
}

void ReadImageData(const void* context, std::size_t offset, std::size_t length, unsigned char* out) {
  const auto& image = *static_cast<const ImageData*>(context);
  const std::size_t bytes = image.rowSize - 1;
  // This call's own rows: the one asked for, the one above it, and its filtered bytes.
  std::vector<unsigned char> scratch(3 * bytes);
  unsigned char* current = scratch.data();
  unsigned char* above = current + bytes;
  unsigned char* filtered = above + bytes;
  std::size_t row = offset / image.rowSize, column = offset % image.rowSize;
  while (length) {
    const std::size_t part = std::min(length, image.rowSize - column);
    PixelRow(image, row, current);
    if (row > 0) PixelRow(image, row - 1, above);
    const int type = ChoosePngRowFilter(current, row > 0 ? above : nullptr, bytes, 3);
    FilterPngRow(type, current, row > 0 ? above : nullptr, bytes, 3, filtered);
    std::size_t done = 0;
    if (column == 0) out[done++] = static_cast<unsigned char>(type);
    const std::size_t first = column + done - 1;  // within the row's filtered bytes
    std::memcpy(out + done, filtered + first, part - done);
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
  unsigned char* data = nullptr;  // kDataChunkSize bytes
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

namespace {

// The predictor of each filter type for one byte: a left, b above, c above-left.
inline unsigned Paeth(unsigned a, unsigned b, unsigned c) {
  const int p = static_cast<int>(a + b) - static_cast<int>(c);
  const int pa = std::abs(p - static_cast<int>(a)), pb = std::abs(p - static_cast<int>(b)),
            pc = std::abs(p - static_cast<int>(c));
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// A filtered byte's weight in the choice: its distance from 0 as a signed byte.
inline unsigned Weight(unsigned char value) { return value < 128 ? value : 256u - value; }

}  // namespace

int ChoosePngRowFilter(const unsigned char* row, const unsigned char* above, std::size_t bytes, int pixel_bytes) {
  const auto bpp = static_cast<std::size_t>(pixel_bytes);
  std::uint64_t sums[5] = {};
  for (std::size_t i = 0; i < bytes; ++i) {
    const unsigned x = row[i];
    const unsigned a = i >= bpp ? row[i - bpp] : 0;
    const unsigned b = above ? above[i] : 0;
    const unsigned c = above && i >= bpp ? above[i - bpp] : 0;
    sums[0] += Weight(static_cast<unsigned char>(x));
    sums[1] += Weight(static_cast<unsigned char>(x - a));
    sums[2] += Weight(static_cast<unsigned char>(x - b));
    sums[3] += Weight(static_cast<unsigned char>(x - ((a + b) >> 1)));
    sums[4] += Weight(static_cast<unsigned char>(x - Paeth(a, b, c)));
  }
  int best = 0;
  for (int type = 1; type < 5; ++type)
    if (sums[type] < sums[best]) best = type;
  return best;
}

void FilterPngRow(int type, const unsigned char* row, const unsigned char* above, std::size_t bytes, int pixel_bytes,
                  unsigned char* out) {
  const auto bpp = static_cast<std::size_t>(pixel_bytes);
  for (std::size_t i = 0; i < bytes; ++i) {
    const unsigned a = i >= bpp ? row[i - bpp] : 0;
    const unsigned b = above ? above[i] : 0;
    const unsigned c = above && i >= bpp ? above[i - bpp] : 0;
    unsigned predicted = 0;
    switch (type) {
      case PNG_ROW_SUB: predicted = a; break;
      case PNG_ROW_UP: predicted = b; break;
      case PNG_ROW_AVERAGE: predicted = (a + b) >> 1; break;
      case PNG_ROW_PAETH: predicted = Paeth(a, b, c); break;
      default: break;
    }
    out[i] = static_cast<unsigned char>(row[i] - predicted);
  }
}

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
  const std::unique_ptr<unsigned char[]> chunk_data(new (std::nothrow) unsigned char[kDataChunkSize]);
  if (!chunk_data) return 0;
  DataChunks chunks;
  chunks.file = file;
  chunks.data = chunk_data.get();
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
