// The three writers against the bare libraries doing the same work with the same settings,
// on a 1920 x 1080 desktop: windows with text on flat colours beside a photo-like area.
// The adapters' own work (colour order, bottom-up rows, the registry's buffer format) is
// what the ratio adapter / bare shows; both sides write real files into one folder.
// The JPEG adapter compresses strips on several workers (jpeg_encoder.h): beside one-thread
// libjpeg it shows what the workers gain, beside itself on one worker what the strips cost.
// The PNG adapter compresses on several workers (parallel_deflate.h): beside one-thread
// libpng it shows what the workers gain, beside itself on one worker what the fixed blocks
// cost, and beside itself on every processor what the workers it leaves out would gain; the zlib streams of its file and of libpng's are compared by size. The cost
// of starting and joining the helper threads of one shot is measured on its own.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "imaging/image_saving.h"
#include "imaging/jpeg_encoder.h"
#include "imaging/parallel_deflate.h"
#include "imaging/png_encoder.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kJpegQuality = 80;
constexpr int kRepetitions = 15;
// EKRANIX_BENCH_SHORT (make bench BENCH_SHORT=1): every benchmark and table, on two short
// repetitions; a look that the bench runs, not a measurement.
constexpr int kShortRepetitions = 2;

std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

std::uint32_t Mix(std::uint32_t a, std::uint32_t b, int amount) {  // amount of b in 0..255
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= static_cast<std::uint32_t>((ca * (255 - amount) + cb * amount) / 255) << shift;
  }
  return out;
}

// Text in 8 x 14 cells: words of pseudo-glyphs (strokes in a 5 x 9 box) with softened edges.
bool TextInk(int x, int y, int left, int top, int line_height, int line_chars, std::uint32_t seed,
             int* shade) {
  if (x < left || y < top) return false;
  const int line = (y - top) / line_height, cell = (x - left) / 8;
  const int line_length = 20 + static_cast<int>(Hash(seed + line) % line_chars);
  if (cell >= line_length) return false;
  const std::uint32_t word = Hash(seed * 31 + line * 977 + cell / 6);
  if ((cell % 6) >= 3 + static_cast<int>(word % 3)) return false;  // the space after a word
  const int gx = (x - left) % 8 - 1, gy = (y - top) % line_height - 2;
  if (gx < 0 || gx >= 5 || gy < 0 || gy >= 9) return false;
  const std::uint32_t glyph = Hash(seed + line * 131 + cell * 7);
  const bool stroke = (glyph >> (gx + (gy / 3) * 5)) & 1 || (gx == static_cast<int>(glyph % 5) && gy > 1);
  if (!stroke) return false;
  *shade = (gx == 0 || gx == 4 || gy == 0 || gy == 8) ? 150 : 255;
  return true;
}

std::uint32_t DesktopPixel(int x, int y) {
  if (y >= kHeight - 40) {  // the taskbar with a few buttons
    const int button = x / 56;
    if (button < 12 && x % 56 > 8 && x % 56 < 48 && y > kHeight - 34 && y < kHeight - 6)
      return Hash(button) & 0x7F7F7F;
    return 0x202020;
  }
  // A window of text: title bar, sidebar, page.
  if (x >= 40 && x < 1100 && y >= 30 && y < 1000) {
    int shade = 0;
    if (y < 62) return TextInk(x, y, 52, 38, 14, 30, 1, &shade) ? Mix(0x2B579A, 0xFFFFFF, shade) : 0x2B579A;
    if (x < 300)
      return TextInk(x, y, 56, 80, 22, 10, 2, &shade) ? Mix(0xF3F3F3, 0x333333, shade) : 0xF3F3F3;
    if (y >= 70 && y < 96) return 0xE1E1E1;  // a toolbar
    return TextInk(x, y, 320, 110, 18, 90, 3, &shade) ? Mix(0xFFFFFF, 0x1E1E1E, shade) : 0xFFFFFF;
  }
  // A photo: smooth light and colour with fine grain.
  if (x >= 1150 && x < 1880 && y >= 60 && y < 900) {
    const double fx = x / 97.0, fy = y / 131.0;
    const int grain = static_cast<int>(Hash(static_cast<std::uint32_t>(y * kWidth + x)) % 25) - 12;
    const double sky = y < 420 ? (420.0 - y) / 360.0 : 0.0;
    auto channel = [&](double base, double amplitude, double phase) {
      const double v = base + amplitude * std::sin(fx + phase) * std::cos(fy - phase) + 90 * sky + grain;
      return static_cast<std::uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    return (channel(110, 70, 0.0) << 16) | (channel(120, 60, 1.3) << 8) | channel(90, 50, 2.1);
  }
  return 0x3A6EA5;  // the desktop
}

struct Pictures {
  std::vector<unsigned char> rgbTopDown;  // what the bare libraries take
  std::vector<unsigned char> bgrRows;     // the registry's buffer: bottom-up, BGR, stride, spare row
  int stride = 0;
  std::filesystem::path folder;
};

const Pictures& Desktop() {
  static const Pictures pictures = [] {
    Pictures p;
    p.stride = ekranix::imaging::ImageRowStride(kWidth);
    p.rgbTopDown.resize(static_cast<std::size_t>(kWidth) * 3 * kHeight);
    p.bgrRows.assign(static_cast<std::size_t>(p.stride) * (kHeight + 1), 0);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::uint32_t c = DesktopPixel(x, y);
        unsigned char* rgb = &p.rgbTopDown[(static_cast<std::size_t>(y) * kWidth + x) * 3];
        rgb[0] = c >> 16, rgb[1] = (c >> 8) & 0xFF, rgb[2] = c & 0xFF;
        unsigned char* bgr = &p.bgrRows[static_cast<std::size_t>(kHeight - 1 - y) * p.stride + 3 * x];
        bgr[0] = c & 0xFF, bgr[1] = (c >> 8) & 0xFF, bgr[2] = c >> 16;
      }
    // A memory file system when there is one, so that the disk's write-back does not blur
    // the figures; EKRANIX_BENCH_FOLDER chooses another place.
    std::string base = "/tmp";
    std::error_code ignored;
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) base = tmp;
    if (std::filesystem::is_directory("/dev/shm", ignored)) base = "/dev/shm";
    if (const char* chosen = std::getenv("EKRANIX_BENCH_FOLDER"); chosen && *chosen) base = chosen;
    std::string pattern = base + "/ekranix-bench.XXXXXX";
    if (const char* made = mkdtemp(pattern.data())) p.folder = made;
    return p;
  }();
  return pictures;
}

std::string FileIn(const char* name) {
  return (Desktop().folder / name).string();
}

void ReportSize(benchmark::State& state, const std::string& path) {
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

// JPEG

void JpegAdapter(benchmark::State& state) {
  const Pictures& p = Desktop();
  const std::string path = FileIn("adapter.jpeg");
  for (auto _ : state)
    if (!ekranix::imaging::JpegEncodeFile(path.c_str(), p.bgrRows.data(), kWidth, kHeight, p.stride, kJpegQuality))
      state.SkipWithError("JpegEncodeFile failed");
  ReportSize(state, path);
}

// The JPEG adapter's writer on a given number of workers (0: every processor).
template <int kWorkers>
void JpegOnWorkers(benchmark::State& state) {
  const Pictures& p = Desktop();
  const int workers = kWorkers ? kWorkers : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const std::string path = FileIn(kWorkers == 1 ? "one-worker.jpeg" : "every-processor.jpeg");
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const int written =
        file && ekranix::imaging::WriteJpegStream(file, p.bgrRows.data(), kWidth, kHeight, p.stride, kJpegQuality, workers);
    if (file) std::fclose(file);
    if (!written) state.SkipWithError("WriteJpegStream failed");
  }
  ReportSize(state, path);
  state.counters["workers"] = workers;
}

void JpegBare(benchmark::State& state) {
  const Pictures& p = Desktop();
  const std::string path = FileIn("bare.jpeg");
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct codec;
    jpeg_error_mgr errors;
    codec.err = jpeg_std_error(&errors);
    errors.trace_level = -1;
    jpeg_create_compress(&codec);
    jpeg_stdio_dest(&codec, file);
    codec.image_width = kWidth;
    codec.image_height = kHeight;
    codec.input_components = 3;
    codec.in_color_space = JCS_RGB;
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, kJpegQuality, TRUE);
    jpeg_start_compress(&codec, TRUE);
    while (codec.next_scanline < codec.image_height) {
      JSAMPROW row = const_cast<unsigned char*>(&p.rgbTopDown[codec.next_scanline * kWidth * 3]);
      jpeg_write_scanlines(&codec, &row, 1);
    }
    jpeg_finish_compress(&codec);
    jpeg_destroy_compress(&codec);
    std::fclose(file);
  }
  ReportSize(state, path);
}

// PNG

void PngAdapter(benchmark::State& state) {
  const Pictures& p = Desktop();
  const std::string path = FileIn("adapter.png");
  for (auto _ : state)
    if (!ekranix::imaging::PngEncodeFile(path.c_str(), p.bgrRows.data(), kWidth, kHeight, p.stride, 7))
      state.SkipWithError("PngEncodeFile failed");
  ReportSize(state, path);
}

// The PNG adapter's writer on a given number of workers (0: every processor).
template <int kWorkers>
void PngOnWorkers(benchmark::State& state) {
  const Pictures& p = Desktop();
  const int workers = kWorkers ? kWorkers : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const std::string path = FileIn(kWorkers == 1 ? "one-worker.png" : "every-processor.png");
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const int written = file && ekranix::imaging::WritePngStream(file, p.bgrRows.data(), kWidth, kHeight, p.stride, workers);
    if (file) std::fclose(file);
    if (!written) state.SkipWithError("WritePngStream failed");
  }
  ReportSize(state, path);
  state.counters["workers"] = workers;
}

void PngBare(benchmark::State& state) {
  const Pictures& p = Desktop();
  const std::string path = FileIn("bare.png");
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) std::abort();
    png_init_io(png, file);
    png_set_filter(png, 0, PNG_ALL_FILTERS);  // its own choice per row, as the adapter makes it
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < kHeight; ++y) png_write_row(png, &p.rgbTopDown[static_cast<std::size_t>(y) * kWidth * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
  }
  ReportSize(state, path);
}

// BMP: the bare side is stdio writing the same 54 header bytes and rows.

void BmpAdapter(benchmark::State& state) {
  const Pictures& p = Desktop();
  const std::string path = FileIn("adapter.bmp");
  const ekranix::imaging::BmpInfoHeader header = ekranix::imaging::BmpHeaderForRows(kWidth, kHeight);
  for (auto _ : state)
    if (!ekranix::imaging::WriteBmpFile(path.c_str(), header, p.bgrRows.data()))
      state.SkipWithError("WriteBmpFile failed");
  ReportSize(state, path);
}

void BmpBare(benchmark::State& state) {
  const Pictures& p = Desktop();
  const std::string path = FileIn("bare.bmp");
  unsigned char header[54] = {'B', 'M'};
  const std::uint32_t image_size = static_cast<std::uint32_t>(p.stride) * kHeight;
  const std::uint32_t fields[][2] = {{2, 54 + image_size}, {10, 54}, {14, 40}, {18, kWidth},
                                     {22, kHeight}, {34, image_size}};
  for (const auto& field : fields) std::memcpy(header + field[0], &field[1], 4);
  header[26] = 1;
  header[28] = 24;
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(header, 1, sizeof header, file);
    std::fwrite(p.bgrRows.data(), 1, image_size, file);
    std::fclose(file);
  }
  ReportSize(state, path);
}

// The helper threads of one parallel PNG shot, started and joined with nothing to do.
void ThreadsStartAndJoin(benchmark::State& state) {
  const int helpers = ekranix::imaging::DefaultDeflateWorkers(static_cast<std::size_t>(kWidth * 3 + 1) * kHeight) - 1;
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int i = 0; i < helpers; ++i) threads.emplace_back([] {});
    for (std::thread& thread : threads) thread.join();
  }
  state.counters["threads"] = helpers;
}

// The bytes of the zlib stream in a PNG file: its IDAT chunks' data.
std::uint64_t StreamBytes(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 0;
  std::uint64_t total = 0;
  unsigned char head[8];
  std::fseek(file, 8, SEEK_SET);
  while (std::fread(head, 1, 8, file) == 8) {
    const std::uint32_t length = (std::uint32_t{head[0]} << 24) | (head[1] << 16) | (head[2] << 8) | head[3];
    if (std::memcmp(head + 4, "IDAT", 4) == 0) total += length;
    if (std::fseek(file, static_cast<long>(length) + 4, SEEK_CUR) != 0) break;
  }
  std::fclose(file);
  return total;
}

// Keeps the medians to print the ratios after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(1) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
  // Repetitions of all benchmarks run in a random interleaved order, so that neither side
  // of a pair gains from running first or last (the file system's state, for one); the
  // command line may say otherwise.
  std::vector<char*> arguments(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleave);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (Desktop().folder.empty()) {
    std::fprintf(stderr, "encoders_bench: cannot make a folder for the files\n");
    return 1;
  }
  std::printf("files in %s\n", Desktop().folder.c_str());
  const struct {
    const char* format;
    void (*adapter)(benchmark::State&);
    void (*bare)(benchmark::State&);
  } pairs[] = {{"JPEG", JpegAdapter, JpegBare}, {"PNG", PngAdapter, PngBare}, {"BMP", BmpAdapter, BmpBare}};
  const bool short_run = std::getenv("EKRANIX_BENCH_SHORT") != nullptr;
  const int repetitions = short_run ? kShortRepetitions : kRepetitions;
  auto add = [short_run, repetitions](const std::string& name, void (*function)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name.c_str(), function)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(short_run ? 0.01 : 0.2)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true);
  };
  for (const auto& pair : pairs) {
    add(std::string(pair.format) + "/adapter", pair.adapter);
    add(std::string(pair.format) + "/bare", pair.bare);
  }
  add("JPEG/one worker", JpegOnWorkers<1>);
  add("JPEG/every processor", JpegOnWorkers<0>);
  add("PNG/one worker", PngOnWorkers<1>);
  add("PNG/every processor", PngOnWorkers<0>);
  add("threads/start and join", ThreadsStartAndJoin);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-6s %14s %14s %8s\n", "format", "adapter (ms)", "bare (ms)", "ratio");
  bool all_within = true;
  int compared = 0;
  for (const auto& pair : pairs) {
    const std::string adapter = std::string(pair.format) + "/adapter", bare = std::string(pair.format) + "/bare";
    if (!reporter.medians.count(adapter) || !reporter.medians.count(bare)) continue;
    const double ratio = reporter.medians[adapter] / reporter.medians[bare];
    const std::string format = pair.format;
    // The parallel adapters do not do the bare side's work: the goal is for the same work,
    // JPEG on one worker; PNG has none (its blocks are primed, libpng's stream is one).
    const bool parallel = format == "PNG" || format == "JPEG";
    const std::string same_work = format == "JPEG" ? "JPEG/one worker" : parallel ? "" : adapter;
    if (!same_work.empty() && reporter.medians.count(same_work))
      all_within = all_within && reporter.medians[same_work] / reporter.medians[bare] <= 1.10, ++compared;
    std::printf("%-6s %14.2f %14.2f %8.3f%s\n", pair.format, reporter.medians[adapter], reporter.medians[bare], ratio,
                !parallel           ? ""
                : format == "JPEG" ? "  (on its default workers, libjpeg on one thread)"
                                   : "  (on its default workers, libpng on one thread)");
  }
  std::printf("medians of %d repetitions, %dx%d desktop; goal: JPEG on one worker and BMP within 1.10 of the bare"
              " library -> %s\n",
              repetitions, kWidth, kHeight, compared == 0 ? "nothing compared" : all_within ? "met" : "NOT met");
  if (reporter.medians.count("JPEG/one worker") && reporter.medians.count("JPEG/bare") &&
      reporter.medians.count("JPEG/adapter")) {
    std::printf("JPEG on one worker %.2f ms: %.3f x libjpeg; the adapter on %d workers %.3f x itself on one\n",
                reporter.medians["JPEG/one worker"], reporter.medians["JPEG/one worker"] / reporter.medians["JPEG/bare"],
                ekranix::imaging::DefaultJpegWorkers(kWidth, kHeight),
                reporter.medians["JPEG/adapter"] / reporter.medians["JPEG/one worker"]);
    if (reporter.medians.count("JPEG/every processor"))
      std::printf("JPEG on every processor (%u) %.2f ms: %.3f x libjpeg\n", std::thread::hardware_concurrency(),
                  reporter.medians["JPEG/every processor"],
                  reporter.medians["JPEG/every processor"] / reporter.medians["JPEG/bare"]);
  }
  if (reporter.medians.count("PNG/one worker") && reporter.medians.count("PNG/bare") &&
      reporter.medians.count("PNG/adapter")) {
    std::printf("PNG on one worker %.2f ms: %.3f x libpng; the adapter on %d workers %.3f x itself on one\n",
                reporter.medians["PNG/one worker"], reporter.medians["PNG/one worker"] / reporter.medians["PNG/bare"],
                ekranix::imaging::DefaultDeflateWorkers(static_cast<std::size_t>(kWidth * 3 + 1) * kHeight),
                reporter.medians["PNG/adapter"] / reporter.medians["PNG/one worker"]);
    if (reporter.medians.count("PNG/every processor"))
      std::printf("PNG on every processor (%u) %.2f ms: %.3f x libpng\n", std::thread::hardware_concurrency(),
                  reporter.medians["PNG/every processor"],
                  reporter.medians["PNG/every processor"] / reporter.medians["PNG/bare"]);
  }
  if (reporter.medians.count("threads/start and join"))
    std::printf("starting and joining one shot's helper threads: %.3f ms\n", reporter.medians["threads/start and join"]);
  const std::uint64_t ours = StreamBytes(FileIn("adapter.png")), libpng = StreamBytes(FileIn("bare.png"));
  if (ours && libpng) {
    const double size_ratio = static_cast<double>(ours) / static_cast<double>(libpng);
    std::printf("PNG zlib stream: %llu bytes, libpng's %llu: ratio %.5f; goal: within 0.5 %% -> %s\n",
                static_cast<unsigned long long>(ours), static_cast<unsigned long long>(libpng), size_ratio,
                size_ratio <= 1.005 ? "met" : "NOT met");
  }
  std::error_code ignored;
  std::filesystem::remove_all(Desktop().folder, ignored);
  return 0;
}
