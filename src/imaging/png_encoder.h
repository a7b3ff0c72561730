#pragma once
// The PNG encoder behind IMAGE_FORMAT_PNG: 8-bit truecolour, not interlaced, every row
// with filter type 0, deflate level 9. The file holds exactly the signature, IHDR, IDAT
// chunks of at most 8192 bytes and IEND, so the same pixels always give the same bytes.
#include "imaging/image_saving.h"

namespace ekranix::imaging {

// Registers the encoder on the first call; later calls do nothing.
void RegisterPngEncoder();

// An ImageEncoderCallback; quality is not used. Returns 1 when the whole file was written,
// 0 when it cannot be opened or libpng reports an error (a full disk, for one): then the
// file is deleted (runtime::CloseWrittenFile), no truncated picture is left. Reads 3 x width
// bytes of each row.
int PngEncodeFile(const char* path, const unsigned char* rows, int width, int height, int stride,
                  int quality);

}  // namespace ekranix::imaging
