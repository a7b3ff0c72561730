#pragma once
// The PNG encoder behind IMAGE_FORMAT_PNG: 8-bit truecolour, not interlaced, every row
// with filter type 0, deflate level 9. The file holds exactly the signature, IHDR, IDAT
// chunks of at most 8192 bytes and IEND, so the same pixels always give the same bytes.
// The chunks are written here (with zlib's CRC-32); the one zlib stream they hold is made
// by ParallelDeflate (parallel_deflate.h) on DefaultDeflateWorkers workers, and its bytes
// do not depend on their number.
#include <cstdio>

#include "imaging/image_saving.h"

namespace ekranix::imaging {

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
