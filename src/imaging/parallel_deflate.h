#pragma once
// One zlib stream (RFC 1950) of a long run of bytes, compressed at level 9 on several
// threads at once. The input is cut into fixed blocks of DEFLATE_BLOCK_SIZE bytes; each
// block is compressed by itself as raw deflate (15-bit window, memory level 9, the filtered
// strategy, as suits filtered PNG rows), primed with the 32 KiB of input before it and
// ended with a sync flush, the last one with the final block instead. The stream is the
// 2-byte header 78 DA (deflate, 32 KiB window, the highest level), the blocks' deflate
// data in order, and the Adler-32 of the whole input, combined from the blocks' own.
// Because the blocks are fixed, the bytes are the same whatever the number of workers.
//
// The input is never one buffer: a reader fills any range of it on request, so a caller
// whose bytes need converting (the PNG rows) does not keep a second copy of them. The
// calling thread is one of the workers and the only one that writes; the others are the
// helper threads of helper_threads.h (asleep between calls, shared with the JPEG encoder's
// strips). One call has them at a time; a call
// from a second thread meanwhile waits for it. Memory during a call: each worker holds one
// zlib state (about 390 KiB) and a 32 KiB buffer, and at most 2 x workers blocks are taken
// and not yet written, each with room for its compressed bytes.
#include <cstddef>

namespace ekranix::imaging {

constexpr std::size_t DEFLATE_BLOCK_SIZE = 128 * 1024;
constexpr std::size_t DEFLATE_DICTIONARY_SIZE = 32 * 1024;
// A worker is worth its zlib state and its buffers only for this many blocks.
constexpr std::size_t DEFLATE_BLOCKS_PER_WORKER = 3;

// Fills out with the length bytes of the input from offset on. Called on any worker, by
// several at once and for ranges that overlap (a block's priming bytes are the end of the
// block before it): it must only read what it shares.
using DeflateInputReader = void (*)(const void* context, std::size_t offset, std::size_t length,
                                    unsigned char* out);

// Takes the next bytes of the stream, in order, on the calling thread. Returns false when
// they could not be written; the compression then stops.
using DeflateOutputWriter = bool (*)(void* context, const unsigned char* data, std::size_t size);

// Where all of the compression's memory comes from: zlib's states, the workers' buffers and
// the compressed blocks (not the threads themselves). allocate returns nullptr to refuse;
// both are called from any worker at once.
struct DeflateAllocator {
  void* (*allocate)(void* context, std::size_t size);
  void (*release)(void* context, void* block);
  void* context;
};

struct ParallelDeflateJob {
  std::size_t inputSize = 0;
  DeflateInputReader read = nullptr;
  const void* readContext = nullptr;
  DeflateOutputWriter write = nullptr;
  void* writeContext = nullptr;
  int workers = 1;  // the calling thread included; below 1 counts as 1
  const DeflateAllocator* allocator = nullptr;  // nullptr: the C library's heap
};

// Writes the whole stream through job.write. Returns 1 when all of it was written, 0 when
// anything failed (memory refused, a zlib error, a write refused): then the stream is
// incomplete, every worker has ended and all memory is released. A thread that cannot be
// started is done without: the calling thread compresses whatever nobody else takes.
int ParallelDeflate(const ParallelDeflateJob& job);

// The number of blocks of an input (at least 1: an empty input is one empty block).
std::size_t DeflateBlockCount(std::size_t input_size);

// Workers for an input: the number of processors but one (at least one), at most one for
// every DEFLATE_BLOCKS_PER_WORKER blocks (rounded up). 1920 x 1080 rows are 48 blocks: 16.
int DefaultDeflateWorkers(std::size_t input_size);

}  // namespace ekranix::imaging
