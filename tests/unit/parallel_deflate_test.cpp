// The parallel compressor: its stream inflated back with zlib, its bytes for several
// numbers of workers, and failures forced in the middle (memory refused, a write refused).
// Also built with AddressSanitizer in the fuzz tree (asan.parallel_deflate).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <zlib.h>

#include "imaging/parallel_deflate.h"
#include "imaging/helper_threads_testing.h"
#include "stand_aside_check.h"

using namespace ekranix::imaging;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Compressible but not trivial: a pattern that changes slowly, a fifth of it noise.
Bytes MakeInput(std::size_t size, unsigned seed) {
  Bytes input(size);
  std::uint32_t x = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    const std::uint32_t r = x >> 16;
    input[i] = static_cast<std::uint8_t>(r % 5 == 0 ? r >> 8 : i % 3 == 0 ? 0x40 : 0x80 + (i / 1500) % 50);
  }
  return input;
}

void ReadBytes(const void* context, std::size_t offset, std::size_t length, unsigned char* out) {
  const Bytes& input = *static_cast<const Bytes*>(context);
  ASSERT_LE(offset + length, input.size());
  std::memcpy(out, input.data() + offset, length);
}

// A writer that keeps everything, or refuses from its failAt'th call on.
struct Sink {
  Bytes stream;
  int calls = 0;
  int failAt = -1;
};

bool WriteBytes(void* context, const unsigned char* data, std::size_t size) {
  Sink& sink = *static_cast<Sink*>(context);
  if (sink.calls++ == sink.failAt) return false;
  sink.stream.insert(sink.stream.end(), data, data + size);
  return true;
}

// An allocator that counts what it holds and refuses from a given allocation on.
struct Counting {
  std::atomic<int> made{0};
  std::atomic<int> live{0};
  int refuseFrom = -1;  // -1: never
};

void* CountedAllocate(void* context, std::size_t size) {
  Counting& counting = *static_cast<Counting*>(context);
  const int index = counting.made++;
  if (counting.refuseFrom >= 0 && index >= counting.refuseFrom) return nullptr;
  void* block = std::malloc(size);
  if (block) ++counting.live;
  return block;
}

void CountedRelease(void* context, void* block) {
  if (!block) return;
  --static_cast<Counting*>(context)->live;
  std::free(block);
}

int Compress(const Bytes& input, int workers, Sink* sink, Counting* counting = nullptr) {
  const DeflateAllocator allocator{CountedAllocate, CountedRelease, counting};
  ParallelDeflateJob job;
  job.inputSize = input.size();
  job.read = ReadBytes;
  job.readContext = &input;
  job.write = WriteBytes;
  job.writeContext = sink;
  job.workers = workers;
  job.allocator = counting ? &allocator : nullptr;
  return ParallelDeflate(job);
}

// inflate checks the Adler-32 at the end: a wrong one is Z_DATA_ERROR.
bool Inflate(const Bytes& stream, Bytes* out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytes::value_type*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  Bytes piece(1 << 16);
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = piece.data();
    z.avail_out = static_cast<uInt>(piece.size());
    status = inflate(&z, Z_NO_FLUSH);
    out->insert(out->end(), piece.data(), piece.data() + (piece.size() - z.avail_out));
  }
  const bool whole = status == Z_STREAM_END && z.avail_in == 0;  // nothing after the trailer
  inflateEnd(&z);
  return whole;
}

constexpr std::size_t kBlock = DEFLATE_BLOCK_SIZE;

TEST(ParallelDeflate, StreamInflatesToTheInputWithItsChecksum) {
  const std::size_t sizes[] = {0, 1, 1000, kBlock - 1, kBlock, kBlock + 1, 3 * kBlock + 777, 8 * kBlock};
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    const Bytes input = MakeInput(size, static_cast<unsigned>(size));
    Sink sink;
    ASSERT_EQ(Compress(input, 4, &sink), 1);
    ASSERT_GE(sink.stream.size(), 6u);
    EXPECT_EQ(sink.stream[0], 0x78);  // deflate with a 32 KiB window
    EXPECT_EQ(sink.stream[1] >> 6, 3);  // the highest level
    EXPECT_EQ(((sink.stream[0] << 8) | sink.stream[1]) % 31, 0);
    Bytes back;
    ASSERT_TRUE(Inflate(sink.stream, &back));
    EXPECT_TRUE(back == input);
  }
}

TEST(ParallelDeflate, BytesDoNotDependOnTheNumberOfWorkers) {
  for (std::size_t size : {std::size_t{5000}, kBlock, kBlock + 1, 4 * kBlock + 12345}) {
    SCOPED_TRACE(size);
    const Bytes input = MakeInput(size, 3);
    Sink one;
    ASSERT_EQ(Compress(input, 1, &one), 1);
    for (int workers : {2, 3, 8, 0, -5}) {
      SCOPED_TRACE(workers);
      Sink sink;
      ASSERT_EQ(Compress(input, workers, &sink), 1);
      EXPECT_TRUE(sink.stream == one.stream);
    }
  }
}

// The helpers are started once and kept: later calls, from any thread and several at once,
// use the same ones, and each call's stream is whole.
// A press copying the screen has the processors: no worker goes on meanwhile, and the
// stream is the same afterwards.
TEST(ParallelDeflate, WorkersStandAsideWhileAPressCopiesTheScreen) {
  const Bytes input = MakeInput(4 * kBlock + 12345, 9);
  Sink before;
  ASSERT_EQ(Compress(input, 4, &before), 1);
  Sink during;
  int result = 0;
  const ekranix::testing::StandAsideSeen seen =
      ekranix::testing::RunWhileStandingAside([&] { result = Compress(input, 4, &during); });
  EXPECT_FALSE(seen.endedWhileAside);
  ASSERT_TRUE(seen.ended);
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(during.stream == before.stream);
}

TEST(ParallelDeflate, HelpersAreStartedOnceAndSharedByLaterCalls) {
  const Bytes input = MakeInput(9 * kBlock + 5, 4);
  Sink reference;
  ASSERT_EQ(Compress(input, 1, &reference), 1);
  Sink first;
  ASSERT_EQ(Compress(input, 6, &first), 1);
  const int started = StartedHelperThreads();
  EXPECT_GE(started, 5);
  std::vector<Sink> sinks(4);
  std::vector<int> results(sinks.size());
  std::vector<std::thread> callers;
  for (std::size_t i = 0; i < sinks.size(); ++i)
    callers.emplace_back([&, i] { results[i] = Compress(input, 6, &sinks[i]); });
  for (std::thread& caller : callers) caller.join();
  for (std::size_t i = 0; i < sinks.size(); ++i) {
    EXPECT_EQ(results[i], 1);
    EXPECT_TRUE(sinks[i].stream == reference.stream) << "caller " << i;
  }
  EXPECT_EQ(StartedHelperThreads(), started);
}

// One zlib stream of the whole input, made by zlib in one go: level 9, a 32 KiB window,
// the given memory level and strategy.
Bytes OneStream(const Bytes& input, int memory_level, int strategy) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, 15, memory_level, strategy) != Z_OK) return {};
  Bytes out(deflateBound(&z, static_cast<uLong>(input.size())));
  z.next_in = const_cast<Bytef*>(input.data());
  z.avail_in = static_cast<uInt>(input.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return status == Z_STREAM_END ? out : Bytes{};
}

TEST(ParallelDeflate, PrimedBlocksCompressAboutAsWellAsOneStream) {
  const Bytes input = MakeInput(6 * kBlock, 9);
  Sink sink;
  ASSERT_EQ(Compress(input, 3, &sink), 1);
  const Bytes whole = OneStream(input, 9, Z_FILTERED);
  ASSERT_FALSE(whole.empty());
  EXPECT_LE(static_cast<double>(sink.stream.size()), 1.005 * static_cast<double>(whole.size()));
}

// Within one block the stream is zlib's own of the same input at level 9, memory level 9,
// the filtered strategy: nothing else is set, and the input goes in whole.
TEST(ParallelDeflate, OneBlockIsZlibsOwnStreamAtMemoryLevel9Filtered) {
  for (std::size_t size : {std::size_t{0}, std::size_t{70000}, kBlock}) {
    SCOPED_TRACE(size);
    const Bytes input = MakeInput(size, 6);
    Sink sink;
    ASSERT_EQ(Compress(input, 2, &sink), 1);
    EXPECT_TRUE(sink.stream == OneStream(input, 9, Z_FILTERED));
    if (size == 0) continue;  // nothing to tell the settings apart
    EXPECT_FALSE(sink.stream == OneStream(input, 8, Z_FILTERED)) << "memory level 8";
    EXPECT_FALSE(sink.stream == OneStream(input, 9, Z_DEFAULT_STRATEGY)) << "the default strategy";
  }
}

TEST(ParallelDeflate, WorkersAreTheProcessorsButOneAtMostOneForEveryThreeBlocks) {
  EXPECT_EQ(DeflateBlockCount(0), 1u);
  EXPECT_EQ(DeflateBlockCount(kBlock), 1u);
  EXPECT_EQ(DeflateBlockCount(kBlock + 1), 2u);
  const int processors = static_cast<int>(std::max(2u, std::thread::hardware_concurrency())) - 1;
  const struct {
    std::size_t size;
    int workers;
  } cases[] = {{0, 1}, {10, 1}, {3 * kBlock, 1}, {3 * kBlock + 1, 2}, {48 * kBlock, 16}, {300 * kBlock, 100}};
  for (const auto& c : cases) EXPECT_EQ(DefaultDeflateWorkers(c.size), std::min(processors, c.workers)) << c.size;
}

// Every allocation in turn is refused, on one worker and on several: the call returns 0,
// whatever it had taken is given back, and the stream is never finished.
TEST(ParallelDeflate, RefusedMemoryAnywhereGivesZeroAndLeaksNothing) {
  const Bytes input = MakeInput(2 * kBlock + 99, 5);
  for (int workers : {1, 4}) {
    SCOPED_TRACE(workers);
    Counting full;
    Sink whole;
    ASSERT_EQ(Compress(input, workers, &whole, &full), 1);
    ASSERT_EQ(full.live, 0);
    const int needed = full.made;
    ASSERT_GT(needed, 10);
    for (int refuse = 0; refuse < needed; ++refuse) {
      SCOPED_TRACE(refuse);
      Counting counting;
      counting.refuseFrom = refuse;
      Sink sink;
      EXPECT_EQ(Compress(input, workers, &sink, &counting), 0);
      EXPECT_EQ(counting.live, 0);
      EXPECT_LT(sink.stream.size(), whole.stream.size());
    }
  }
}

// A helper that starts only once the writer has written every block alone, and is then
// refused its staging memory: the call still fails, and the stream stays unfinished.
struct LateHelper {
  std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> writes{0};
  int waitForWrites = 0;  // the header and every block
  Bytes stream;
};

void* LateHelperAllocate(void* context, std::size_t size) {
  LateHelper& late = *static_cast<LateHelper*>(context);
  if (std::this_thread::get_id() == late.caller || size != DEFLATE_DICTIONARY_SIZE) return std::malloc(size);
  for (int i = 0; i < 20000 && late.writes < late.waitForWrites; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return nullptr;
}

void LateHelperRelease(void*, void* block) { std::free(block); }

bool LateHelperWrite(void* context, const unsigned char* data, std::size_t size) {
  LateHelper& late = *static_cast<LateHelper*>(context);
  late.stream.insert(late.stream.end(), data, data + size);
  ++late.writes;
  return true;
}

TEST(ParallelDeflate, HelperRefusedItsMemoryAfterTheLastBlock_GivesZeroAndNoTrailer) {
  const Bytes input = MakeInput(3 * kBlock, 4);
  Sink whole;
  ASSERT_EQ(Compress(input, 1, &whole), 1);
  LateHelper late;
  late.waitForWrites = 1 + 3;
  const DeflateAllocator allocator{LateHelperAllocate, LateHelperRelease, &late};
  ParallelDeflateJob job;
  job.inputSize = input.size();
  job.read = ReadBytes;
  job.readContext = &input;
  job.write = LateHelperWrite;
  job.writeContext = &late;
  job.workers = 2;
  job.allocator = &allocator;
  EXPECT_EQ(ParallelDeflate(job), 0);
  EXPECT_GE(late.writes, late.waitForWrites) << "the helper was refused before the writer had written every block";
  EXPECT_LT(late.stream.size(), whole.stream.size()) << "the stream was finished";
}

TEST(ParallelDeflate, RefusedWriteStopsAndGivesZero) {
  const Bytes input = MakeInput(3 * kBlock, 2);
  Sink whole;
  ASSERT_EQ(Compress(input, 3, &whole), 1);
  const int calls = whole.calls;  // header, three blocks, trailer
  EXPECT_EQ(calls, 5);
  for (int fail = 0; fail < calls; ++fail) {
    SCOPED_TRACE(fail);
    Counting counting;
    Sink sink;
    sink.failAt = fail;
    EXPECT_EQ(Compress(input, 3, &sink, &counting), 0);
    EXPECT_EQ(sink.calls, fail + 1);  // no write after the refused one
    EXPECT_EQ(counting.live, 0);
  }
}

}  // namespace
