#include "imaging/parallel_deflate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "imaging/helper_threads.h"
#include "services/thread_sync.h"

#include <zlib.h>

namespace ekranix::imaging {

namespace {

constexpr int kLevel = 9;
constexpr int kWindowBits = 15;
// The largest hash table and symbol buffer: filtered PNG rows come out about 0.2 % smaller
// than with level 8, for 128 KiB more a state.
constexpr int kMemoryLevel = 9;
// Filtered PNG rows are small numbers close to random: matches of up to 5 bytes cost more
// than the literals they replace (about 8 % smaller than the default strategy on a screen).
constexpr int kStrategy = Z_FILTERED;
// At level 9 a worker takes about a millisecond for this much of a screen's rows.
constexpr std::size_t kStandAsidePiece = 8 * 1024;
constexpr unsigned char kHeader[2] = {0x78, 0xDA};  // deflate, 32 KiB window, FLEVEL 3

void* HeapAllocate(void*, std::size_t size) {
  return std::malloc(size);
}
void HeapRelease(void*, void* block) {
  std::free(block);
}
const DeflateAllocator kHeap = {HeapAllocate, HeapRelease, nullptr};

voidpf ZlibAllocate(voidpf opaque, uInt items, uInt size) {
  const auto* allocator = static_cast<const DeflateAllocator*>(opaque);
  if (size != 0 && items > static_cast<std::size_t>(-1) / size) return Z_NULL;
  return allocator->allocate(allocator->context, static_cast<std::size_t>(items) * size);
}
void ZlibRelease(voidpf opaque, voidpf block) {
  const auto* allocator = static_cast<const DeflateAllocator*>(opaque);
  allocator->release(allocator->context, block);
}

enum class BlockState { Waiting, Taken, Done };

// One block's result, kept until the writer has passed it on.
struct Block {
  BlockState state;
  unsigned char* data;  // from the allocator
  std::size_t size;
  uLong adler;
};

// What the workers share for one call, guarded by lock.
struct Shared {
  const ParallelDeflateJob* job;
  const DeflateAllocator* allocator;
  std::size_t blockCount;
  std::size_t window;  // blocks taken and not yet written, at most
  Block* blocks;
  runtime::ThreadLock lock;
  runtime::ThreadCondition changed;
  std::size_t nextToTake = 0;
  std::size_t written = 0;
  std::size_t workers = 1;  // the writer and the helpers given a seat in the call
  std::size_t ready = 0;    // of them, those that have tried to take their staging memory
  bool failed = false;
};

// A raw deflate state that ends with the scope.
class DeflateState {
 public:
  explicit DeflateState(const DeflateAllocator* allocator) {
    stream_.zalloc = ZlibAllocate;
    stream_.zfree = ZlibRelease;
    stream_.opaque = const_cast<DeflateAllocator*>(allocator);
    ready_ = deflateInit2(&stream_, kLevel, Z_DEFLATED, -kWindowBits, kMemoryLevel, kStrategy) == Z_OK;
  }
  ~DeflateState() {
    if (ready_) deflateEnd(&stream_);
  }
  DeflateState(const DeflateState&) = delete;
  DeflateState& operator=(const DeflateState&) = delete;
  bool ready() const { return ready_; }
  z_stream* get() { return &stream_; }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

// Compresses block index into a buffer of its own; staging holds DEFLATE_DICTIONARY_SIZE
// bytes. A new state for every block: a reused one would keep window bytes of whichever
// block it did before, which the match search may look at near the end of the input.
bool CompressBlock(const Shared& shared, std::size_t index, unsigned char* staging, Block* result) {
  const ParallelDeflateJob& job = *shared.job;
  const std::size_t start = index * DEFLATE_BLOCK_SIZE;
  const std::size_t end = std::min(start + DEFLATE_BLOCK_SIZE, job.inputSize);
  const bool last = index + 1 == shared.blockCount;
  DeflateState state(shared.allocator);
  if (!state.ready()) return false;
  z_stream* z = state.get();
  if (start > 0) {
    const std::size_t primed = std::min(DEFLATE_DICTIONARY_SIZE, start);
    job.read(job.readContext, start - primed, primed, staging);
    if (deflateSetDictionary(z, staging, static_cast<uInt>(primed)) != Z_OK) return false;
  }
  // Room for the worst case, plus the sync flush's empty stored block.
  const std::size_t capacity = deflateBound(z, static_cast<uLong>(end - start)) + 64;
  auto* out = static_cast<unsigned char*>(shared.allocator->allocate(shared.allocator->context, capacity));
  if (!out) return false;
  z->next_out = out;
  z->avail_out = static_cast<uInt>(capacity);
  uLong adler = adler32(0, Z_NULL, 0);
  std::size_t offset = start;
  bool fine = true;
  do {  // once at least: an empty input is one empty final block
    const std::size_t length = std::min(DEFLATE_DICTIONARY_SIZE, end - offset);
    if (length) job.read(job.readContext, offset, length, staging);
    adler = adler32(adler, staging, static_cast<uInt>(length));
    offset += length;
    // In pieces of kStandAsidePiece, so that a press that copies the screen does not wait
    // long for this worker to stand aside; zlib's bytes do not depend on how its input comes.
    std::size_t fed = 0;
    do {  // once at least, for the empty input's final block
      const std::size_t piece = std::min(kStandAsidePiece, length - fed);
      z->next_in = staging + fed;
      z->avail_in = static_cast<uInt>(piece);
      fed += piece;
      const int flush = offset < end || fed < length ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
      StandAsideWhenAsked();
      const int status = deflate(z, flush);
      // Everything must go in and, at the end, come out within the room given.
      fine = z->avail_in == 0 && z->avail_out > 0 && (flush == Z_FINISH ? status == Z_STREAM_END : status == Z_OK);
    } while (fine && fed < length);
  } while (fine && offset < end);
  if (!fine) {
    shared.allocator->release(shared.allocator->context, out);
    return false;
  }
  result->data = out;
  result->size = capacity - z->avail_out;
  result->adler = adler;
  return true;
}

// The index of a block this worker may take now, or blockCount when none may.
std::size_t TakeBlock(Shared& shared) {
  if (shared.failed || shared.nextToTake >= shared.blockCount ||
      shared.nextToTake >= shared.written + shared.window)
    return shared.blockCount;
  const std::size_t index = shared.nextToTake++;
  shared.blocks[index].state = BlockState::Taken;
  return index;
}

// Takes and compresses blocks until none is left or something failed. The writer (the
// calling thread) also passes the finished blocks on in order, and ends with the trailer.
void RunWorker(Shared& shared, bool writer) {
  const DeflateAllocator* allocator = shared.allocator;
  auto* staging = static_cast<unsigned char*>(allocator->allocate(allocator->context, DEFLATE_DICTIONARY_SIZE));
  std::unique_lock<runtime::ThreadLock> hold(shared.lock);
  if (!staging) shared.failed = true;
  ++shared.ready;
  shared.changed.notify_all();
  uLong adler = adler32(0, Z_NULL, 0);
  while (!shared.failed) {
    if (writer && shared.written < shared.blockCount &&
        shared.blocks[shared.written].state == BlockState::Done) {
      Block& block = shared.blocks[shared.written];
      const std::size_t index = shared.written;
      hold.unlock();
      const std::size_t length = std::min(DEFLATE_BLOCK_SIZE, shared.job->inputSize - index * DEFLATE_BLOCK_SIZE);
      adler = adler32_combine(adler, block.adler, static_cast<z_off_t>(length));
      const bool sent = shared.job->write(shared.job->writeContext, block.data, block.size);
      allocator->release(allocator->context, block.data);
      block.data = nullptr;
      hold.lock();
      if (!sent) shared.failed = true;
      ++shared.written;
      shared.changed.notify_all();  // the window moved on
      continue;
    }
    // The trailer waits for every worker's staging memory: a helper that starts late and is
    // refused it fails the call, which then never leaves a finished stream.
    if (writer && shared.written == shared.blockCount && shared.ready == shared.workers) {
      hold.unlock();
      const unsigned char trailer[4] = {static_cast<unsigned char>(adler >> 24), static_cast<unsigned char>(adler >> 16),
                                        static_cast<unsigned char>(adler >> 8), static_cast<unsigned char>(adler)};
      const bool sent = shared.job->write(shared.job->writeContext, trailer, sizeof trailer);
      hold.lock();
      if (!sent) shared.failed = true;
      break;
    }
    const std::size_t index = TakeBlock(shared);
    if (index < shared.blockCount) {
      hold.unlock();
      Block made{BlockState::Done, nullptr, 0, 0};
      const bool compressed = CompressBlock(shared, index, staging, &made);
      hold.lock();
      if (compressed)
        shared.blocks[index] = made;
      else
        shared.failed = true;
      shared.changed.notify_all();
      continue;
    }
    if (!writer && shared.nextToTake >= shared.blockCount) break;  // nothing left to take
    shared.changed.wait(hold);
  }
  shared.changed.notify_all();  // a failure stops everyone
  hold.unlock();
  if (staging) allocator->release(allocator->context, staging);
}

// A helper's part of a call: RunWorker beside the caller. The caller does not wait for the
// helpers to start (their blocks are taken by whoever comes first); only its trailer waits
// until each seated helper has tried to take its staging memory, so that a helper refused
// it fails the call before the stream is finished.
void RunHelperWorker(void* context) {
  RunWorker(*static_cast<Shared*>(context), false);
}

}  // namespace

std::size_t DeflateBlockCount(std::size_t input_size) {
  return input_size == 0 ? 1 : (input_size - 1) / DEFLATE_BLOCK_SIZE + 1;
}

int DefaultDeflateWorkers(std::size_t input_size) {
  // One processor is left to the rest of the program: the next press copies the screen
  // while a file is being compressed, and the display server has to answer it.
  const std::size_t processors = std::max(2u, std::thread::hardware_concurrency()) - 1;
  const std::size_t useful = (DeflateBlockCount(input_size) + DEFLATE_BLOCKS_PER_WORKER - 1) / DEFLATE_BLOCKS_PER_WORKER;
  return static_cast<int>(std::min(processors, useful));
}

int ParallelDeflate(const ParallelDeflateJob& job) {
  if (!job.read || !job.write) return 0;
  const DeflateAllocator* allocator = job.allocator ? job.allocator : &kHeap;
  Shared shared;
  shared.job = &job;
  shared.allocator = allocator;
  shared.blockCount = DeflateBlockCount(job.inputSize);
  const std::size_t workers = std::min<std::size_t>(std::max(job.workers, 1), shared.blockCount);
  shared.window = 2 * workers;
  if (shared.blockCount > static_cast<std::size_t>(-1) / sizeof(Block)) return 0;
  shared.blocks = static_cast<Block*>(allocator->allocate(allocator->context, shared.blockCount * sizeof(Block)));
  if (!shared.blocks) return 0;
  for (std::size_t i = 0; i < shared.blockCount; ++i) shared.blocks[i] = Block{BlockState::Waiting, nullptr, 0, 0};

  bool sent = job.write(job.writeContext, kHeader, sizeof kHeader);
  if (sent) {
    {
      HelperCall helpers(static_cast<int>(workers) - 1);
      shared.workers = 1 + static_cast<std::size_t>(helpers.seats());  // published to the helpers by Run
      helpers.Run(RunHelperWorker, &shared);
      RunWorker(shared, true);
    }
    sent = !shared.failed;
  }
  for (std::size_t i = 0; i < shared.blockCount; ++i)
    if (shared.blocks[i].data) allocator->release(allocator->context, shared.blocks[i].data);
  allocator->release(allocator->context, shared.blocks);
  return sent ? 1 : 0;
}

}  // namespace ekranix::imaging
