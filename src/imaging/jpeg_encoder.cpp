#include "imaging/jpeg_encoder.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include <jpeglib.h>
#include <jerror.h>

#include "imaging/helper_threads.h"
#include "services/open_file.h"
#include "services/thread_sync.h"

static_assert(JPEG_LIB_VERSION == 62, "the libjpeg 6b interface");
#ifndef JCS_EXTENSIONS
#error "libjpeg-turbo is needed: it takes blue, green, red rows as they are"
#endif

namespace ekranix::imaging {

namespace {

struct JpegEncoderState {
  EncoderRecord record;
  bool registered = false;
};
JpegEncoderState state;

constexpr int kMcuRows = 16;  // 2x2 chroma subsampling: an MCU is 16 x 16 pixels
constexpr int kStripRowsMost = JPEG_STRIP_MCU_ROWS * kMcuRows;
constexpr unsigned kRestartIntervalMost = 65535;  // DRI's 16 bits
constexpr std::size_t kFirstStripCapacity = 64 * 1024;
constexpr unsigned char kMarker = 0xFF, kSoi = 0xD8, kEoi = 0xD9, kSof0 = 0xC0, kSos = 0xDA, kRst0 = 0xD0;

// libjpeg's standard manager, but an error comes back to the caller of the library instead
// of ending the process, and no message is written anywhere (a GUI program has no stderr).
struct JumpingErrorManager {
  jpeg_error_mgr library;
  std::jmp_buf back;
};

[[noreturn]] void JumpBack(j_common_ptr codec) {
  std::longjmp(reinterpret_cast<JumpingErrorManager*>(codec->err)->back, 1);
}

void KeepQuiet(j_common_ptr) {}

void QuietErrors(JumpingErrorManager* errors) {
  jpeg_std_error(&errors->library);
  errors->library.trace_level = -1;  // no trace message, not even the coarse-table caution
  errors->library.error_exit = JumpBack;
  errors->library.output_message = KeepQuiet;
}

// The settings of every file and strip, for a picture of width x height.
void SetUp(jpeg_compress_struct* codec, int width, int height, int quality, unsigned restart_interval) {
  codec->image_width = static_cast<JDIMENSION>(width);
  codec->image_height = static_cast<JDIMENSION>(height);
  codec->input_components = 3;
  // The rows' blue, green, red order as it is: libjpeg-turbo's colour conversion reads it
  // directly, with the same results as red, green, blue rows (JCS_RGB) would give.
  codec->in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(codec);
  // Baseline tables at every quality: values above 255 are held at 255, so that every
  // decoder reads the file and tools read its quality back as the number it was given.
  jpeg_set_quality(codec, quality, TRUE);
  codec->restart_interval = restart_interval;
}

// Gives libjpeg rows first to last of the picture (top row 0) from the bottom-up buffer.
// libjpeg only reads rows.
void WriteRows(jpeg_compress_struct* codec, const unsigned char* rows, int height, int stride, int first,
               int last) {
  JSAMPROW scanlines[kStripRowsMost];
  for (int y = first; y < last;) {
    const int count = std::min(last - y, kStripRowsMost);
    for (int i = 0; i < count; ++i)
      scanlines[i] = const_cast<unsigned char*>(rows + static_cast<std::ptrdiff_t>(height - 1 - (y + i)) * stride);
    int taken = 0;
    while (taken < count) {
      const JDIMENSION done = jpeg_write_scanlines(codec, scanlines + taken, static_cast<JDIMENSION>(count - taken));
      if (done == 0) ERREXIT(codec, JERR_BAD_STATE);  // never with a destination that grows
      taken += static_cast<int>(done);
    }
    y += count;
  }
}

// All of libjpeg's work for a picture of one strip, into the stream. It holds only plain
// data, so an error can jump back here without skipping a destructor; the stream belongs
// to the caller.
int CompressRows(std::FILE* file, const unsigned char* rows, int width, int height, int stride, int quality) {
  jpeg_compress_struct codec;
  JumpingErrorManager errors;
  std::memset(&codec, 0, sizeof codec);  // so that destroying it is safe at any point
  QuietErrors(&errors);
  codec.err = &errors.library;
  if (setjmp(errors.back)) {
    jpeg_destroy_compress(&codec);
    return 0;
  }
  jpeg_CreateCompress(&codec, JPEG_LIB_VERSION, sizeof codec);
  jpeg_stdio_dest(&codec, file);
  SetUp(&codec, width, height, quality, 0);
  jpeg_start_compress(&codec, TRUE);
  WriteRows(&codec, rows, height, stride, 0, height);
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  return 1;
}

// The strips

// A destination that keeps the compressed bytes in memory from malloc, doubling it as needed.
struct GrowingDestination {
  jpeg_destination_mgr library;
  unsigned char* data;
  std::size_t capacity;
};

void StartDestination(j_compress_ptr) {}
void EndDestination(j_compress_ptr) {}

boolean GrowDestination(j_compress_ptr codec) {
  auto* destination = reinterpret_cast<GrowingDestination*>(codec->dest);
  const std::size_t grown = destination->capacity * 2;
  auto* bigger = static_cast<unsigned char*>(std::realloc(destination->data, grown));
  if (!bigger) ERREXIT(codec, JERR_OUT_OF_MEMORY);
  destination->data = bigger;
  destination->library.next_output_byte = bigger + destination->capacity;
  destination->library.free_in_buffer = grown - destination->capacity;
  destination->capacity = grown;
  return TRUE;
}

// One strip's file, kept until the writer has passed it on. done is set by whoever made it,
// after the rest.
struct Strip {
  std::atomic<bool> done{false};
  unsigned char* data = nullptr;  // malloc's; the whole file libjpeg made of the strip
  std::size_t size = 0;
  std::size_t frame = 0;  // where its SOF0 segment starts
  std::size_t scan = 0;   // where its entropy-coded data starts (after SOS); it ends before EOI
};

// What the workers share for one picture. Strips are taken and marked done without a lock
// (under Wine every wait and wake of a lock is a call to the server); the lock only guards
// the two waits: the writer's for the next strip to write, a helper's for room in the window.
struct StripJob {
  std::FILE* file;
  const unsigned char* rows;
  int width, height, stride, quality;
  int stripRows, stripCount;
  unsigned restartInterval;
  int window;  // strips taken and not yet written, at most
  Strip* strips;
  std::atomic<int> nextToTake{0};
  std::atomic<int> written{0};
  std::atomic<bool> failed{false};
  runtime::ThreadLock lock;
  runtime::ThreadCondition stripDone;  // for the writer, while writerWaiting
  runtime::ThreadCondition roomMade;   // for the helpers counted in helpersWaiting
  std::atomic<bool> writerWaiting{false};
  std::atomic<int> helpersWaiting{0};
};

// libjpeg's memory for the image being compressed (its pool JPOOL_IMAGE), kept by a worker
// for all the strips it compresses. libjpeg takes a dozen blocks at the start of every
// image and gives them back at its end; under Wine the heap's lock then makes the workers
// wait on each other. These methods take the place of libjpeg's own for that pool: blocks
// come from chunks that each new image uses again, aligned, and sample rows rounded up, as
// libjpeg's own manager has them (its SIMD code reads and writes whole 32-byte vectors).
// The permanent pool and the virtual arrays (never used here) stay with libjpeg's manager.
constexpr std::size_t kMemoryAlignment = 32;
constexpr std::size_t kRowSamplesRounding = 2 * kMemoryAlignment;
constexpr std::size_t kChunkLeast = 64 * 1024;

struct MemoryChunk {
  MemoryChunk* next;
  unsigned char* room;  // aligned, inside the same block from malloc
  std::size_t size;
  std::size_t used;
};

struct ImageMemory {
  MemoryChunk* first;
  MemoryChunk* current;
  MemoryChunk* last;
  // libjpeg's own methods, for the other pools.
  void* (*librarySmall)(j_common_ptr, int, std::size_t);
  void* (*libraryLarge)(j_common_ptr, int, std::size_t);
  JSAMPARRAY (*librarySamples)(j_common_ptr, int, JDIMENSION, JDIMENSION);
  JBLOCKARRAY (*libraryBlocks)(j_common_ptr, int, JDIMENSION, JDIMENSION);
  void (*libraryFree)(j_common_ptr, int);
};

std::size_t RoundUp(std::size_t size, std::size_t unit) {
  return (size + unit - 1) / unit * unit;
}

ImageMemory* MemoryOf(j_common_ptr codec) {
  return static_cast<ImageMemory*>(codec->client_data);
}

void* TakeImageMemory(j_common_ptr codec, std::size_t size) {
  ImageMemory* memory = MemoryOf(codec);
  if (size > (static_cast<std::size_t>(-1) >> 2)) ERREXIT1(codec, JERR_OUT_OF_MEMORY, 1);
  size = RoundUp(std::max<std::size_t>(size, 1), kMemoryAlignment);
  for (MemoryChunk* chunk = memory->current; chunk; chunk = chunk->next) {
    if (chunk->size - chunk->used >= size) {
      void* block = chunk->room + chunk->used;
      chunk->used += size;
      memory->current = chunk;
      return block;
    }
  }
  const std::size_t room = std::max(size, kChunkLeast);
  auto* raw = static_cast<unsigned char*>(std::malloc(sizeof(MemoryChunk) + kMemoryAlignment + room));
  if (!raw) ERREXIT1(codec, JERR_OUT_OF_MEMORY, 2);
  auto* chunk = reinterpret_cast<MemoryChunk*>(raw);
  const auto start = reinterpret_cast<std::uintptr_t>(raw + sizeof(MemoryChunk));
  chunk->room = raw + sizeof(MemoryChunk) + (RoundUp(start, kMemoryAlignment) - start);
  chunk->next = nullptr;
  chunk->size = room;
  chunk->used = size;
  if (memory->last)
    memory->last->next = chunk;
  else
    memory->first = chunk;
  memory->last = chunk;
  memory->current = chunk;
  return chunk->room;
}

void* TakeSmall(j_common_ptr codec, int pool, std::size_t size) {
  if (pool != JPOOL_IMAGE) return MemoryOf(codec)->librarySmall(codec, pool, size);
  return TakeImageMemory(codec, size);
}

void* TakeLarge(j_common_ptr codec, int pool, std::size_t size) {
  if (pool != JPOOL_IMAGE) return MemoryOf(codec)->libraryLarge(codec, pool, size);
  return TakeImageMemory(codec, size);
}

JSAMPARRAY TakeSamples(j_common_ptr codec, int pool, JDIMENSION samples_per_row, JDIMENSION rows) {
  if (pool != JPOOL_IMAGE) return MemoryOf(codec)->librarySamples(codec, pool, samples_per_row, rows);
  const std::size_t row_size = RoundUp(samples_per_row, kRowSamplesRounding) * sizeof(JSAMPLE);
  auto* result = static_cast<JSAMPARRAY>(TakeImageMemory(codec, rows * sizeof(JSAMPROW)));
  auto* samples = static_cast<JSAMPROW>(TakeImageMemory(codec, rows * row_size));
  for (JDIMENSION row = 0; row < rows; ++row) result[row] = samples + row * row_size;
  return result;
}

JBLOCKARRAY TakeBlocks(j_common_ptr codec, int pool, JDIMENSION blocks_per_row, JDIMENSION rows) {
  if (pool != JPOOL_IMAGE) return MemoryOf(codec)->libraryBlocks(codec, pool, blocks_per_row, rows);
  auto* result = static_cast<JBLOCKARRAY>(TakeImageMemory(codec, rows * sizeof(JBLOCKROW)));
  auto* blocks = static_cast<JBLOCKROW>(TakeImageMemory(codec, static_cast<std::size_t>(rows) * blocks_per_row * sizeof(JBLOCK)));
  for (JDIMENSION row = 0; row < rows; ++row) result[row] = blocks + static_cast<std::size_t>(row) * blocks_per_row;
  return result;
}

// The image's end: its chunks are kept for the next one.
void GiveBack(j_common_ptr codec, int pool) {
  ImageMemory* memory = MemoryOf(codec);
  if (pool == JPOOL_IMAGE) {
    for (MemoryChunk* chunk = memory->first; chunk; chunk = chunk->next) chunk->used = 0;
    memory->current = memory->first;
  }
  memory->libraryFree(codec, pool);
}

// Puts the methods above in the place of libjpeg's, for a compressor just created.
void KeepImageMemory(jpeg_compress_struct* codec, ImageMemory* memory) {
  jpeg_memory_mgr* library = codec->mem;
  memory->first = memory->current = memory->last = nullptr;
  memory->librarySmall = library->alloc_small;
  memory->libraryLarge = library->alloc_large;
  memory->librarySamples = library->alloc_sarray;
  memory->libraryBlocks = library->alloc_barray;
  memory->libraryFree = library->free_pool;
  codec->client_data = memory;
  library->alloc_small = TakeSmall;
  library->alloc_large = TakeLarge;
  library->alloc_sarray = TakeSamples;
  library->alloc_barray = TakeBlocks;
  library->free_pool = GiveBack;
}

// After the compressor has been destroyed.
void ReleaseImageMemory(ImageMemory* memory) {
  for (MemoryChunk* chunk = memory->first; chunk;) {
    MemoryChunk* next = chunk->next;
    std::free(chunk);
    chunk = next;
  }
  memory->first = memory->current = memory->last = nullptr;
}

// A worker's compressor, made once for all the strips it takes. Plain data only.
struct StripCoder {
  jpeg_compress_struct codec;
  JumpingErrorManager errors;
  GrowingDestination destination;
  ImageMemory memory;
  bool made;
};

bool MakeCoder(StripCoder* coder) {
  std::memset(&coder->codec, 0, sizeof coder->codec);
  std::memset(&coder->memory, 0, sizeof coder->memory);
  coder->made = false;
  QuietErrors(&coder->errors);
  coder->codec.err = &coder->errors.library;
  if (setjmp(coder->errors.back)) {
    jpeg_destroy_compress(&coder->codec);
    return false;
  }
  jpeg_CreateCompress(&coder->codec, JPEG_LIB_VERSION, sizeof coder->codec);
  KeepImageMemory(&coder->codec, &coder->memory);
  coder->destination.library.init_destination = StartDestination;
  coder->destination.library.empty_output_buffer = GrowDestination;
  coder->destination.library.term_destination = EndDestination;
  coder->destination.data = nullptr;
  coder->destination.capacity = 0;
  coder->codec.dest = &coder->destination.library;
  coder->made = true;
  return true;
}

void EndCoder(StripCoder* coder) {
  if (coder->made) jpeg_destroy_compress(&coder->codec);
  ReleaseImageMemory(&coder->memory);
  coder->made = false;
}

// Each thread's compressor, made on its first strip and kept until the thread ends: a new
// one for every picture costs its memory's first touch again, and under Wine that takes
// longer than compressing a strip.
class ThreadCoder {
 public:
  ThreadCoder() = default;
  ~ThreadCoder() { EndCoder(&coder_); }
  ThreadCoder(const ThreadCoder&) = delete;
  ThreadCoder& operator=(const ThreadCoder&) = delete;
  // nullptr when libjpeg could not make it (no memory); a later call tries again.
  StripCoder* get() { return coder_.made || MakeCoder(&coder_) ? &coder_ : nullptr; }

 private:
  StripCoder coder_{};
};
thread_local ThreadCoder thread_coder;

// Where the entropy-coded data of a file as libjpeg writes it starts, and its SOF0 segment;
// false when the bytes are not laid out so (SOI, segments, SOS, data, EOI).
bool FindScan(const unsigned char* data, std::size_t size, std::size_t* frame, std::size_t* scan) {
  if (size < 4 || data[0] != kMarker || data[1] != kSoi || data[size - 2] != kMarker || data[size - 1] != kEoi)
    return false;
  bool framed = false;
  for (std::size_t at = 2; at + 4 <= size;) {
    if (data[at] != kMarker) return false;
    const unsigned char marker = data[at + 1];
    const std::size_t length = static_cast<std::size_t>(data[at + 2]) << 8 | data[at + 3];
    if (marker == kSof0) *frame = at, framed = true;
    at += 2 + length;
    if (marker == kSos) {
      *scan = at;
      return framed && at <= size - 2;
    }
  }
  return false;
}

// Compresses strip index as a picture of its own into memory. Plain data only, for the jump.
bool CompressStrip(StripCoder* coder, const StripJob& job, int index, Strip* result) {
  GrowingDestination* destination = &coder->destination;
  if (setjmp(coder->errors.back)) {
    jpeg_abort_compress(&coder->codec);
    std::free(destination->data);
    destination->data = nullptr;
    return false;
  }
  const int first = index * job.stripRows;
  const int last = std::min(first + job.stripRows, job.height);
  const std::size_t capacity = index == 0 ? kFirstStripCapacity : kFirstStripCapacity / 2;
  destination->data = static_cast<unsigned char*>(std::malloc(capacity));
  if (!destination->data) return false;
  destination->capacity = capacity;
  destination->library.next_output_byte = destination->data;
  destination->library.free_in_buffer = capacity;
  SetUp(&coder->codec, job.width, last - first, job.quality, job.restartInterval);
  jpeg_start_compress(&coder->codec, TRUE);
  WriteRows(&coder->codec, job.rows, job.height, job.stride, first, last);
  jpeg_finish_compress(&coder->codec);
  result->data = destination->data;
  result->size = destination->capacity - destination->library.free_in_buffer;
  destination->data = nullptr;
  if (!FindScan(result->data, result->size, &result->frame, &result->scan)) {
    std::free(result->data);
    result->data = nullptr;
    return false;
  }
  return true;
}

bool WriteAll(std::FILE* file, const unsigned char* data, std::size_t size) {
  return std::fwrite(data, 1, size, file) == size;
}

// Passes strip index on: the first with its headers (its frame made as tall as the
// picture), every other after the restart marker that goes before it.
bool WriteStrip(const StripJob& job, int index, Strip& strip) {
  const std::size_t end = strip.size - 2;  // before the strip's EOI
  if (index == 0) {
    unsigned char* height = strip.data + strip.frame + 5;  // FF C0, length, precision, height
    height[0] = static_cast<unsigned char>(job.height >> 8);
    height[1] = static_cast<unsigned char>(job.height);
    return WriteAll(job.file, strip.data, end);
  }
  const unsigned char restart[2] = {kMarker, static_cast<unsigned char>(kRst0 + (index - 1) % 8)};
  return WriteAll(job.file, restart, sizeof restart) && WriteAll(job.file, strip.data + strip.scan, end - strip.scan);
}

// The index of a strip this worker may take now; stripCount when none is left, -1 when the
// window is full.
int TakeStrip(StripJob& job) {
  int index = job.nextToTake.load();
  for (;;) {
    if (index >= job.stripCount) return job.stripCount;
    if (index >= job.written.load() + job.window) return -1;
    if (job.nextToTake.compare_exchange_weak(index, index + 1)) return index;
  }
}

// The writer is woken only when it waits: it says so under the lock before it looks again
// at what it waits for, and a helper looks at the flag after it has marked its strip.
void WakeWriter(StripJob& job) {
  if (!job.writerWaiting.load()) return;
  std::lock_guard<runtime::ThreadLock> hold(job.lock);
  job.stripDone.notify_one();
}

void WakeHelpers(StripJob& job) {
  if (job.helpersWaiting.load() == 0) return;
  std::lock_guard<runtime::ThreadLock> hold(job.lock);
  job.roomMade.notify_all();
}

void Fail(StripJob& job) {
  job.failed.store(true);
  WakeWriter(job);
  WakeHelpers(job);
}

// Compresses strip index and marks it done; false when it failed (the job is failed then).
bool MakeStrip(StripCoder* coder, StripJob& job, int index) {
  Strip& strip = job.strips[index];
  StandAsideWhenAsked();
  if (!CompressStrip(coder, job, index, &strip)) {
    Fail(job);
    return false;
  }
  strip.done.store(true);
  WakeWriter(job);
  return true;
}

// A helper: takes and compresses strips until none is left or something failed. One that
// cannot make its compressor leaves the strips to the others.
void RunStripHelper(void* context) {
  StripJob& job = *static_cast<StripJob*>(context);
  StripCoder* coder = thread_coder.get();
  if (!coder) return;
  while (!job.failed.load()) {
    const int index = TakeStrip(job);
    if (index == job.stripCount) break;
    if (index >= 0) {
      if (!MakeStrip(coder, job, index)) break;
      continue;
    }
    std::unique_lock<runtime::ThreadLock> hold(job.lock);
    job.helpersWaiting.fetch_add(1);
    job.roomMade.wait(hold, [&] {
      const int next = job.nextToTake.load();
      return job.failed.load() || next >= job.stripCount || next < job.written.load() + job.window;
    });
    job.helpersWaiting.fetch_sub(1);
  }
}

// The writer, on the calling thread: passes the strips on in order as they are done, and
// compresses strips itself while the next one to write is not; ends with EOI. True when
// all of it was written.
bool RunStripWriter(StripJob& job) {
  StripCoder* coder = thread_coder.get();
  if (!coder) {
    Fail(job);
    return false;
  }
  for (int next = 0; !job.failed.load();) {
    if (next == job.stripCount) {
      const unsigned char end[2] = {kMarker, kEoi};
      if (!WriteAll(job.file, end, sizeof end)) Fail(job);
      break;
    }
    Strip& strip = job.strips[next];
    if (strip.done.load()) {
      const bool sent = WriteStrip(job, next, strip);
      std::free(strip.data);
      strip.data = nullptr;
      if (!sent) {
        Fail(job);
        break;
      }
      job.written.store(++next);
      WakeHelpers(job);  // the window moved on
      continue;
    }
    const int index = TakeStrip(job);
    if (index >= 0 && index < job.stripCount) {
      MakeStrip(coder, job, index);
      continue;
    }
    std::unique_lock<runtime::ThreadLock> hold(job.lock);
    job.writerWaiting.store(true);
    job.stripDone.wait(hold, [&] { return job.failed.load() || strip.done.load(); });
    job.writerWaiting.store(false);
  }
  return !job.failed.load();
}

int StripCount(int width, int height) {
  const int rows = JpegStripRows(width);
  return (height + rows - 1) / rows;
}

int WriteStrips(std::FILE* file, const unsigned char* rows, int width, int height, int stride, int quality,
                int workers) {
  StripJob job;
  job.file = file;
  job.rows = rows;
  job.width = width;
  job.height = height;
  job.stride = stride;
  job.quality = quality;
  job.stripRows = JpegStripRows(width);
  job.stripCount = StripCount(width, height);
  job.restartInterval = static_cast<unsigned>((width + kMcuRows - 1) / kMcuRows) *
                        static_cast<unsigned>(job.stripRows / kMcuRows);
  const int used = std::clamp(workers, 1, job.stripCount);
  // The strips are small (a few KiB to a few tens of KiB): a window that seldom holds a
  // helper up.
  job.window = 4 * used;
  job.strips = new (std::nothrow) Strip[static_cast<std::size_t>(job.stripCount)];
  if (!job.strips) return 0;
  bool written = false;
  {
    HelperCall helpers(used - 1);
    helpers.Run(RunStripHelper, &job);
    written = RunStripWriter(job);
  }
  for (int i = 0; i < job.stripCount; ++i) std::free(job.strips[i].data);
  delete[] job.strips;
  return written ? 1 : 0;
}

}  // namespace

int JpegStripRows(int width) {
  const unsigned mcus_per_row = static_cast<unsigned>(std::max(width, 1) + kMcuRows - 1) / kMcuRows;
  const unsigned mcu_rows = std::clamp<unsigned>(kRestartIntervalMost / mcus_per_row, 1, JPEG_STRIP_MCU_ROWS);
  return static_cast<int>(mcu_rows) * kMcuRows;
}

int DefaultJpegWorkers(int width, int height) {
  // One processor is left to the rest of the program: the next press copies the screen
  // while a file is being compressed, and the display server has to answer it.
  const int processors = static_cast<int>(std::max(2u, std::thread::hardware_concurrency())) - 1;
  const int strips = height > 0 ? StripCount(width, height) : 1;
  return std::min(processors, (strips + JPEG_STRIPS_PER_WORKER - 1) / JPEG_STRIPS_PER_WORKER);
}

void RegisterJpegEncoder() {
  if (state.registered) return;
  state.record.tag = IMAGE_FORMAT_JPEG;
  state.record.callback = JpegEncodeFile;
  RegisterImageEncoder(&state.record);
  state.registered = true;
}

int WriteJpegStream(std::FILE* file, const unsigned char* rows, int width, int height, int stride, int quality,
                    int workers) {
  if (!file || !rows) return 0;
  const int percent = std::clamp(quality, JPEG_QUALITY_MINIMUM, JPEG_QUALITY_MAXIMUM);
  // One strip, or a picture libjpeg refuses (its error comes back as 0): one go.
  if (width <= 0 || height <= JpegStripRows(width) || width > JPEG_MAX_DIMENSION)
    return CompressRows(file, rows, width, height, stride, percent);
  if (height > JPEG_MAX_DIMENSION) return 0;
  return WriteStrips(file, rows, width, height, stride, percent,
                     workers > 0 ? workers : DefaultJpegWorkers(width, height));
}

int JpegEncodeFile(const ImagePathChar* path, const unsigned char* rows, int width, int height, int stride,
                   int quality) {
  std::FILE* file = runtime::OpenFileForWriting(path);
  if (!file) return 0;
  const int written = rows ? WriteJpegStream(file, rows, width, height, stride, quality, 0) : 0;
  return runtime::CloseWrittenFile(file, written != 0);
}

}  // namespace ekranix::imaging
