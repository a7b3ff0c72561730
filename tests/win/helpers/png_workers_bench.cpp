// png_workers_bench [ROUNDS]: what the PNG writer's workers cost under Windows. Their helper
// threads are started once and kept between shots; the start and join of empty threads
// below is what a shot would pay without that. Run inside a Wine session (scripts/bench
// does that); not a test.
//
// For a 1920 x 1080 desktop-like picture: PngEncodeFile on the default number of workers,
// WritePngStream on one and on every processor, each ROUNDS times (15 unless given) in
// turns, and the start and join of as many empty threads as the helpers of each, ROUNDS x
// 10 times. Prints the medians,
// fastest and slowest, in ms. The files go to the folder of the temporary path.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "services/file_path.h"
#include "bench_pictures.h"
#include "imaging/image_saving.h"
#include "imaging/parallel_deflate.h"
#include "imaging/png_encoder.h"

namespace {

constexpr int kWidth = ekranix::testing::BENCH_PICTURE_WIDTH;
constexpr int kHeight = ekranix::testing::BENCH_PICTURE_HEIGHT;

void Print(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%-44s %8.2f %8.2f %8.2f\n", what, times[times.size() / 2], times.front(), times.back());
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const int stride = ekranix::imaging::ImageRowStride(kWidth);
  const std::vector<unsigned char> rows = ekranix::testing::BenchPictureRows();
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string parallel_path = std::string(temp) + "png_workers_bench.png";
  const std::string one_path = std::string(temp) + "png_workers_bench_one.png";
  const std::size_t input = static_cast<std::size_t>(3 * kWidth + 1) * kHeight;
  const int workers = ekranix::imaging::DefaultDeflateWorkers(input);

  const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const std::string every_path = std::string(temp) + "png_workers_bench_every.png";
  auto start_and_join = [](int helpers) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int n = 0; n < helpers; ++n) threads.emplace_back([] {});
    for (std::thread& thread : threads) thread.join();
    return ekranix::testing::MillisecondsSince(start);
  };
  std::vector<double> parallel, one, every, threads, every_threads;
  for (int round = 0; round < rounds; ++round) {
    auto start = std::chrono::steady_clock::now();
    if (!ekranix::imaging::PngEncodeFile(ekranix::runtime::PathFromText(parallel_path).c_str(), rows.data(), kWidth, kHeight, stride, 7)) return 1;
    parallel.push_back(ekranix::testing::MillisecondsSince(start));
    start = std::chrono::steady_clock::now();
    std::FILE* file = std::fopen(one_path.c_str(), "wb");
    if (!file || !ekranix::imaging::WritePngStream(file, rows.data(), kWidth, kHeight, stride, 1)) return 1;
    std::fclose(file);
    one.push_back(ekranix::testing::MillisecondsSince(start));
    start = std::chrono::steady_clock::now();
    file = std::fopen(every_path.c_str(), "wb");
    if (!file || !ekranix::imaging::WritePngStream(file, rows.data(), kWidth, kHeight, stride, processors)) return 1;
    std::fclose(file);
    every.push_back(ekranix::testing::MillisecondsSince(start));
    for (int i = 0; i < 10; ++i) {
      threads.push_back(start_and_join(workers - 1));
      every_threads.push_back(start_and_join(processors - 1));
    }
  }
  DeleteFileA(every_path.c_str());
  DeleteFileA(parallel_path.c_str());
  DeleteFileA(one_path.c_str());
  std::printf("PNG writer, %d x %d, %d rounds (ms): %d workers (%u processors)\n", kWidth, kHeight, rounds, workers,
              std::thread::hardware_concurrency());
  std::printf("%-44s %8s %8s %8s\n", "", "median", "fastest", "slowest");
  Print("PngEncodeFile (its default workers)", parallel);
  Print("WritePngStream, one worker", one);
  Print("WritePngStream, a worker on every processor", every);
  Print("start and join of the default's helpers alone", threads);
  Print("start and join of every processor's helpers", every_threads);
  return 0;
}
