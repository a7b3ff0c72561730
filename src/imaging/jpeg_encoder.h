#pragma once
// The JPEG encoder behind IMAGE_FORMAT_JPEG: sequential JPEG files with a JFIF marker
// (1.01, density unit 0, densities 1 and 1), libjpeg's defaults for an RGB source (YCbCr
// 2x2/1x1/1x1, standard tables, integer DCT) at libjpeg quality 10 x level.
#include "imaging/image_saving.h"

namespace ekranix::imaging {

// Registers the encoder on the first call; later calls do nothing.
void RegisterJpegEncoder();

// An ImageEncoderCallback. quality is the program's level 0 to 10 (outside values are
// clamped): 0 gives libjpeg quality 0 (taken as 1), 1 to 9 give 10 x level, 10 gives 100;
// levels 0 to 2 make 16-bit quantisation tables and an extended-sequential frame, 3 and
// above baseline ones. Returns 1 when the file was written; 0 when it cannot be opened or
// libjpeg reports an error (a full disk, for one): the process goes on, and the file is
// deleted (runtime::CloseWrittenFile), no truncated picture is left. Reads exactly 3 x width bytes of each row.
int JpegEncodeFile(const char* path, const unsigned char* rows, int width, int height, int stride,
                   int quality);

}  // namespace ekranix::imaging
