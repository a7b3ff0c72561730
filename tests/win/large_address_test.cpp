// The programs of this build are large-address aware, as Ekranix.exe is: they get the
// address space above 2 GiB, and the image IDs made there (addresses, negative as an
// intptr_t) work as any other.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/image_objects.h"

using namespace ekranix::imaging;

namespace {

constexpr std::uintptr_t kTwoGiB = 0x80000000u;

// Address space reserved (not committed), released at the end.
class Reservations {
 public:
  Reservations() = default;
  Reservations(const Reservations&) = delete;
  Reservations& operator=(const Reservations&) = delete;
  ~Reservations() {
    for (void* block : blocks_) VirtualFree(block, 0, MEM_RELEASE);
  }

  // Reserves blocks of `size` bytes until none is left; keeps those below `limit`, gives
  // the others back at once. Returns the bytes kept.
  std::uint64_t ReserveBelow(std::uintptr_t limit, std::size_t size) {
    std::uint64_t kept = 0;
    std::vector<void*> above;
    while (void* block = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) {
      if (reinterpret_cast<std::uintptr_t>(block) + size <= limit) {
        blocks_.push_back(block);
        kept += size;
      } else {
        above.push_back(block);
      }
    }
    for (void* block : above) VirtualFree(block, 0, MEM_RELEASE);
    return kept;
  }

 private:
  std::vector<void*> blocks_;
};

TEST(LargeAddressSpace, MoreThanTwoGibibytesCanBeReserved) {
  Reservations reservations;
  // Without the flag a 32-bit program has 2 GiB in all, its own image and DLLs included.
  const std::uint64_t reserved = reservations.ReserveBelow(UINTPTR_MAX, 64u << 20);
  EXPECT_GT(reserved, std::uint64_t{2} << 30) << "reserved " << (reserved >> 20) << " MiB";
}

TEST(LargeAddressSpace, ImageIdsAboveTwoGibibytesWork) {
  InitImageObjects();
  InitDrawing();
  Reservations reservations;
  // Everything below 2 GiB taken, from large blocks to the smallest a reservation has.
  for (std::size_t size = 64u << 20; size >= 64u << 10; size /= 2) reservations.ReserveBelow(kTwoGiB, size);
  // The heap's free space below 2 GiB used up by blocks of every small size, so that what
  // it gives next, a list node of the image table among them, lies above.
  std::vector<std::unique_ptr<char[]>> filler;
  for (std::size_t size = 512; size >= 8; size -= 8) {
    bool above = false;
    for (int i = 0; i < 100000 && !above; ++i) {
      filler.emplace_back(new char[size]);
      above = reinterpret_cast<std::uintptr_t>(filler.back().get()) >= kTwoGiB;
    }
    ASSERT_TRUE(above) << "blocks of " << size << " bytes stay below 2 GiB";
  }

  const ImageNumber id = static_cast<ImageNumber>(CreateImageObject(-1, 8, 4));
  ASSERT_NE(id, 0);
  EXPECT_LT(id, 0) << "the ID is an address above 2 GiB";
  EXPECT_NE(IsImageObject(id), 0);
  EXPECT_NE(ImageObjectHandle(id), 0);
  ImageRecord record{};
  ASSERT_NE(ReadImageRecord(id, &record), 0);
  EXPECT_EQ(record.width, 8);
  EXPECT_EQ(record.height, 4);
  ASSERT_NE(StartDrawingOnImage(id), 0);
  DrawLine(0, 0, 8, 0, RGB(255, 0, 0));
  StopDrawing();
  FreeImageObject(id);
  EXPECT_EQ(IsImageObject(id), 0);
  FreeAllImageObjects();
}

}  // namespace
