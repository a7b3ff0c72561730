#pragma once
// The PNG encoder behind IMAGE_FORMAT_PNG: 8-bit truecolour, not interlaced, deflate level
// 9, each row with the filter type whose bytes have the smallest sum of absolute values
// taken as signed bytes (the usual rule; ties go to the lower type). The file holds exactly
// the signature, IHDR, IDAT chunks of PNG_DATA_CHUNK_SIZE (the last one shorter) and IEND,
// so the same pixels always give the same bytes.
// The chunks are written here (with zlib's CRC-32); the one zlib stream they hold is made
// by ParallelDeflate (parallel_deflate.h) on DefaultDeflateWorkers workers, and its bytes
// do not depend on their number.
#include <cstddef>
#include <cstdio>

#include "imaging/image_saving.h"

namespace ekranix::imaging {

// The image data's chunks: 12 bytes of chunk head and CRC a piece, so few large ones (two
// for a whole 1920 x 1080 screen); the writer holds one piece in memory.
constexpr std::size_t PNG_DATA_CHUNK_SIZE = 1024 * 1024;

// The five filter types of a row.
enum PngRowFilter : int { PNG_ROW_NONE = 0, PNG_ROW_SUB = 1, PNG_ROW_UP = 2, PNG_ROW_AVERAGE = 3, PNG_ROW_PAETH = 4 };

// The type for a row of `bytes` bytes (as the file has them), given the row above (nullptr
// for the top row: zeros), with pixel_bytes bytes a pixel. It depends on these two rows
// only, so any worker can choose it for any row.
int ChoosePngRowFilter(const unsigned char* row, const unsigned char* above, std::size_t bytes, int pixel_bytes);
// The row filtered with that type into out (bytes long).
void FilterPngRow(int type, const unsigned char* row, const unsigned char* above, std::size_t bytes, int pixel_bytes,
                  unsigned char* out);

// Registers the encoder on the first call; later calls do nothing.
void RegisterPngEncoder();

// An ImageEncoderCallback; quality is not used. Returns 1 when the whole file was written,
// 0 when it cannot be opened or anything fails later (no memory, a full disk): then the
// file is deleted (runtime::CloseWrittenFile), no truncated picture is left. Reads 3 x width
// bytes of each row.
int PngEncodeFile(const ImagePathChar* path, const unsigned char* rows, int width, int height, int stride,
                  int quality);

// The whole file into an open stream, the rows as PngEncodeFile takes them; workers 0
// means DefaultDeflateWorkers. Returns 1 when all of it was written; the stream stays open.
int WritePngStream(std::FILE* file, const unsigned char* rows, int width, int height, int stride, int workers);

}  // namespace ekranix::imaging
