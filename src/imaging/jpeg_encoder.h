#pragma once
// The JPEG encoder behind IMAGE_FORMAT_JPEG: sequential JPEG files with a JFIF marker
// (1.01, density unit 0, densities 1 and 1), libjpeg's defaults for an RGB source (YCbCr
// 2x2/1x1/1x1, standard tables, integer DCT) at the libjpeg quality it is given.
#include "imaging/image_saving.h"

namespace ekranix::imaging {

// Registers the encoder on the first call; later calls do nothing.
void RegisterJpegEncoder();

// The quality range, a percentage as libjpeg takes it.
constexpr int JPEG_QUALITY_MINIMUM = 1;
constexpr int JPEG_QUALITY_MAXIMUM = 100;

// An ImageEncoderCallback. quality is libjpeg's quality, 1 to 100 (outside values are
// brought to the nearest end): 85 is written as libjpeg's 85. Every quality gives a
// baseline frame with 8-bit quantisation tables: below 24, where libjpeg's scaling passes
// 255, the values are held at 255 (libjpeg's force_baseline). Returns 1 when the file was written; 0 when it cannot be opened or
// libjpeg reports an error (a full disk, for one): the process goes on, and the file is
// deleted (runtime::CloseWrittenFile), no truncated picture is left. Reads exactly 3 x width bytes of each row.
int JpegEncodeFile(const ImagePathChar* path, const unsigned char* rows, int width, int height, int stride,
                   int quality);

}  // namespace ekranix::imaging
