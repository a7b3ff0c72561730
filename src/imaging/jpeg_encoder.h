#pragma once
// The JPEG encoder behind IMAGE_FORMAT_JPEG: sequential JPEG files with a JFIF marker
// (1.01, density unit 0, densities 1 and 1), libjpeg's defaults for an RGB source (YCbCr
// 2x2/1x1/1x1, standard Huffman tables, integer DCT, no smoothing) at the libjpeg quality
// it is given.
//
// A picture of at most JpegStripRows(width) rows is the file libjpeg makes of it in one
// go. A taller one is cut into strips of that many rows (the last one shorter), a whole
// number of 16-row MCU rows each, and each strip is compressed by itself, on several
// threads at once (the helper threads of helper_threads.h), with the same settings. No
// step of the compression looks beyond a strip's rows (the chroma is averaged over 2 x 2
// pixels inside an MCU, and the edge padding is the picture's own), so a strip's
// coefficients are those of one compression of the whole picture, and its entropy-coded
// data is exactly one restart interval: DC predictions from 0, the last byte filled with
// 1-bits. The file is then
//   the first strip's headers up to its SOS segment: SOI, APP0 (JFIF), DQT, SOF0 with the
//     whole picture's height, DHT, DRI (the restart interval: the MCUs of one strip), SOS;
//   the strips' data in order, separated by RST0, RST1, ..., RST7, RST0, ...;
//   EOI.
// It decodes to the same pixels as the one-go file, and since the strips are fixed its
// bytes are the same whatever the number of workers.
#include <cstdio>

#include "imaging/image_saving.h"

namespace ekranix::imaging {

// Registers the encoder on the first call; later calls do nothing.
void RegisterJpegEncoder();

// The quality range, a percentage as libjpeg takes it.
constexpr int JPEG_QUALITY_MINIMUM = 1;
constexpr int JPEG_QUALITY_MAXIMUM = 100;

// The rows of one strip: JPEG_STRIP_MCU_ROWS MCU rows, or fewer for a picture so wide that
// its strip would have more MCUs than a restart interval can count (65535).
constexpr int JPEG_STRIP_MCU_ROWS = 2;
int JpegStripRows(int width);

// Workers for a picture: the number of processors but one (at least one), at most one for
// every JPEG_STRIPS_PER_WORKER strips (rounded up). 1920 x 1080 is 34 strips.
constexpr int JPEG_STRIPS_PER_WORKER = 2;
int DefaultJpegWorkers(int width, int height);

// An ImageEncoderCallback. quality is libjpeg's quality, 1 to 100 (outside values are
// brought to the nearest end): 85 is written as libjpeg's 85. Every quality gives a
// baseline frame with 8-bit quantisation tables: below 24, where libjpeg's scaling passes
// 255, the values are held at 255 (libjpeg's force_baseline). Returns 1 when the file was
// written; 0 when it cannot be opened or libjpeg reports an error (a full disk, for one):
// the process goes on, and the file is deleted (runtime::CloseWrittenFile), no truncated
// picture is left. Reads exactly 3 x width bytes of each row.
int JpegEncodeFile(const ImagePathChar* path, const unsigned char* rows, int width, int height, int stride,
                   int quality);

// The whole file into an open stream, the rows as JpegEncodeFile takes them, on `workers`
// workers (the calling thread included, which alone writes; 0 means DefaultJpegWorkers).
// Returns 1 when all of it was written, 0 when anything failed (then the stream holds part
// of a file); the stream stays open. Memory: one libjpeg compressor a worker (about
// 100 KiB at 1920 pixels wide) and at most 2 x workers compressed strips not yet written.
int WriteJpegStream(std::FILE* file, const unsigned char* rows, int width, int height, int stride, int quality,
                    int workers);

}  // namespace ekranix::imaging
