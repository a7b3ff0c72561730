// jpeg_workers_bench [ROUNDS]: what the JPEG writer's strips gain under Windows. Run inside
// a Wine session (scripts/bench does that); not a test.
//
// For a 1920 x 1080 desktop-like picture at quality 85 (the program's default):
// JpegEncodeFile on the default number of workers, WriteJpegStream on one worker and on
// every processor, libjpeg in one go, and a call of the helper threads with nothing to do
// (its default workers' helpers woken and waited for), each ROUNDS times (15 unless given)
// in turns.
// Prints the medians, fastest and slowest, in ms, and the files' sizes. The files go to
// the folder of the temporary path.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <jpeglib.h>

#include "imaging/helper_threads.h"
#include "bench_pictures.h"
#include "imaging/image_saving.h"
#include "imaging/jpeg_encoder.h"
#include "services/file_path.h"

namespace {

constexpr int kWidth = ekranix::testing::BENCH_PICTURE_WIDTH;
constexpr int kHeight = ekranix::testing::BENCH_PICTURE_HEIGHT;
constexpr int kQuality = 85;

void Print(const char* what, std::vector<double> times, long bytes) {
  std::sort(times.begin(), times.end());
  std::printf("%-44s %8.2f %8.2f %8.2f %9ld\n", what, times[times.size() / 2], times.front(), times.back(), bytes);
}

long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ? static_cast<long>(data.nFileSizeLow) : -1;
}

// libjpeg in one go with the writer's settings (the rows bottom-up, blue green red).
bool OneGo(const std::string& path, const std::vector<unsigned char>& rows, int stride) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  jpeg_compress_struct codec;
  jpeg_error_mgr errors;
  codec.err = jpeg_std_error(&errors);
  errors.trace_level = -1;
  jpeg_create_compress(&codec);
  jpeg_stdio_dest(&codec, file);
  codec.image_width = kWidth;
  codec.image_height = kHeight;
  codec.input_components = 3;
  codec.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&codec);
  jpeg_set_quality(&codec, kQuality, TRUE);
  jpeg_start_compress(&codec, TRUE);
  while (codec.next_scanline < codec.image_height) {
    JSAMPROW row = const_cast<unsigned char*>(&rows[static_cast<std::size_t>(kHeight - 1 - codec.next_scanline) * stride]);
    jpeg_write_scanlines(&codec, &row, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const int stride = ekranix::imaging::ImageRowStride(kWidth);
  const std::vector<unsigned char> rows = ekranix::testing::BenchPictureRows();
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string paths[4] = {std::string(temp) + "jpeg_workers_bench.jpeg",
                                std::string(temp) + "jpeg_workers_bench_one.jpeg",
                                std::string(temp) + "jpeg_workers_bench_every.jpeg",
                                std::string(temp) + "jpeg_workers_bench_libjpeg.jpeg"};
  const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  auto stream = [&](const std::string& path, int workers) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file && ekranix::imaging::WriteJpegStream(file, rows.data(), kWidth, kHeight, stride, kQuality, workers);
    return file && std::fclose(file) == 0 && written;
  };
  const int helpers = ekranix::imaging::DefaultJpegWorkers(kWidth, kHeight) - 1;
  std::vector<double> times[4], empty;
  for (int round = 0; round < rounds; ++round) {
    {
      auto start = std::chrono::steady_clock::now();
      {
        ekranix::imaging::HelperCall call(helpers);
        call.Run([](void*) {}, nullptr);
      }
      empty.push_back(ekranix::testing::MillisecondsSince(start));
    }
    auto start = std::chrono::steady_clock::now();
    if (!ekranix::imaging::JpegEncodeFile(ekranix::runtime::PathFromText(paths[0]).c_str(), rows.data(), kWidth,
                                          kHeight, stride, kQuality))
      return 1;
    times[0].push_back(ekranix::testing::MillisecondsSince(start));
    start = std::chrono::steady_clock::now();
    if (!stream(paths[1], 1)) return 1;
    times[1].push_back(ekranix::testing::MillisecondsSince(start));
    start = std::chrono::steady_clock::now();
    if (!stream(paths[2], processors)) return 1;
    times[2].push_back(ekranix::testing::MillisecondsSince(start));
    start = std::chrono::steady_clock::now();
    if (!OneGo(paths[3], rows, stride)) return 1;
    times[3].push_back(ekranix::testing::MillisecondsSince(start));
  }
  long sizes[4];
  for (int i = 0; i < 4; ++i) sizes[i] = FileSize(paths[i]), DeleteFileA(paths[i].c_str());
  std::printf("JPEG writer, %d x %d, quality %d, %d rounds (ms): %d workers (%u processors), strips of %d rows\n",
              kWidth, kHeight, kQuality, rounds, ekranix::imaging::DefaultJpegWorkers(kWidth, kHeight),
              std::thread::hardware_concurrency(), ekranix::imaging::JpegStripRows(kWidth));
  std::printf("%-44s %8s %8s %8s %9s\n", "", "median", "fastest", "slowest", "bytes");
  Print("JpegEncodeFile (its default workers)", times[0], sizes[0]);
  Print("WriteJpegStream, one worker", times[1], sizes[1]);
  Print("WriteJpegStream, a worker on every processor", times[2], sizes[2]);
  Print("libjpeg in one go", times[3], sizes[3]);
  Print("the helpers woken and waited for, no work", empty, 0);
  return 0;
}
