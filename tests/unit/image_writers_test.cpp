// What the three writers (BMP, JPEG, PNG) share: they replace a file, make none in a
// missing folder, and a write that fails half-way (a real file meeting the process's
// file-size limit, as on a full disk) returns 0 with the file closed, and the process
// carries on without a word, and leaves no file behind: the cause is kept for the caller.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "../common/image_files.h"
#include "imaging/image_saving.h"
#include "imaging/jpeg_encoder.h"
#include "imaging/png_encoder.h"
#include "services/open_file.h"
#include "scratch_folder.h"

using namespace ekranix::imaging;
using namespace ekranix::runtime;
using namespace ekranix::testing;

namespace {

int BmpWriter(const char* path, const unsigned char* rows, int width, int height, int, int) {
  return WriteBmpFile(path, BmpHeaderForRows(width, height), rows);
}

struct Writer {
  const char* name;
  ImageEncoderCallback write;
  Picture (*decode)(const Bytes&);
};
const Writer kWriters[] = {
    {"BMP", BmpWriter, DecodeBmp},
    {"JPEG", JpegEncodeFile, DecodeJpeg},
    {"PNG", PngEncodeFile, DecodePng},
};

Picture Noise(int width, int height) {
  std::mt19937 random(42);
  return MakePicture(width, height, [&](int, int) { return static_cast<std::uint32_t>(random()); });
}

int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count;
}

// Lowers the soft limit on file sizes for its lifetime; writes past it fail with EFBIG.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &kept_);
    previous_signal_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = kept_;
    lowered.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &kept_);
    signal(SIGXFSZ, previous_signal_);
  }
  bool ok() const { return ok_; }

 private:
  rlimit kept_{};
  void (*previous_signal_)(int) = nullptr;
  bool ok_ = false;
};

// Rows that end where an unreadable page begins, as the bits of a DIB section may: a
// writer that reads one byte beyond the last row is stopped by a fault.
class RowsBeforeAGuardPage {
 public:
  explicit RowsBeforeAGuardPage(const RowBuffer& buffer) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t size = static_cast<std::size_t>(buffer.stride) * buffer.height;
    length_ = (size + page - 1) / page * page + page;
    void* mapped = mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return;
    base_ = static_cast<unsigned char*>(mapped);
    unsigned char* guard = base_ + length_ - page;
    if (mprotect(guard, page, PROT_NONE) != 0) return;
    rows_ = guard - size;
    std::memcpy(rows_, buffer.rows(), size);
  }
  ~RowsBeforeAGuardPage() {
    if (base_) munmap(base_, length_);
  }
  RowsBeforeAGuardPage(const RowsBeforeAGuardPage&) = delete;
  RowsBeforeAGuardPage& operator=(const RowsBeforeAGuardPage&) = delete;
  const unsigned char* rows() const { return rows_; }

 private:
  unsigned char* base_ = nullptr;
  unsigned char* rows_ = nullptr;
  std::size_t length_ = 0;
};

TEST(ImageWriters, ReadNothingBeyondTheLastRow) {
  // Widths of a multiple of 4 have no padding: the top row's last pixel touches the page.
  for (const int width : {4, 5, 64}) {
    const Picture picture = Noise(width, 3);
    const RowBuffer buffer = MakeRows(picture);
    const RowsBeforeAGuardPage guarded(buffer);
    ASSERT_NE(guarded.rows(), nullptr);
    for (const Writer& writer : kWriters) {
      SCOPED_TRACE(std::string(writer.name) + " width " + std::to_string(width));
      ScratchFolder folder;
      const std::string path = folder.File("picture");
      ASSERT_EQ(writer.write(path.c_str(), guarded.rows(), width, 3, buffer.stride, 100), 1);
      const Picture back = writer.decode(ReadFileBytes(path));
      EXPECT_EQ(back.width, width);
      EXPECT_EQ(back.height, 3);
      if (std::string(writer.name) != "JPEG") {
        EXPECT_EQ(back.pixels, picture.pixels);
      }
    }
  }
}

TEST(ImageWriters, ExistingFileIsReplaced) {
  const Picture picture = Noise(6, 5);
  const RowBuffer rows = MakeRows(picture);
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    ScratchFolder folder;
    const std::string path = folder.File("picture");
    {
      std::vector<char> old(200000, 'x');
      std::FILE* file = std::fopen(path.c_str(), "wb");
      ASSERT_NE(file, nullptr);
      std::fwrite(old.data(), 1, old.size(), file);
      std::fclose(file);
    }
    ASSERT_NE(writer.write(path.c_str(), rows.rows(), 6, 5, rows.stride, 100), 0);
    const Bytes file = ReadFileBytes(path);
    EXPECT_LT(file.size(), 200000u);
    const Picture back = writer.decode(file);
    EXPECT_EQ(back.width, 6);
    EXPECT_EQ(back.height, 5);
  }
}

TEST(ImageWriters, MissingFolderOrUnusableNameGivesZeroAndNoFile) {
  const RowBuffer rows = MakeRows(Noise(4, 4));
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    ScratchFolder folder;
    const std::string missing = folder.File("no such folder/picture");
    EXPECT_EQ(writer.write(missing.c_str(), rows.rows(), 4, 4, rows.stride, 7), 0);
    EXPECT_FALSE(FileExists(missing));
    EXPECT_EQ(LastFileWriteError(), FILE_WRITE_MISSING_FOLDER);
    EXPECT_EQ(writer.write(folder.path().c_str(), rows.rows(), 4, 4, rows.stride, 7), 0) << "a folder";
    EXPECT_EQ(writer.write(nullptr, rows.rows(), 4, 4, rows.stride, 7), 0);
    EXPECT_EQ(writer.write("", rows.rows(), 4, 4, rows.stride, 7), 0);
  }
}

TEST(ImageWriters, WriteFailingHalfWayReturnsZeroAndTheProcessGoesOn) {
  const Picture picture = Noise(256, 256);
  const RowBuffer rows = MakeRows(picture);
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    ScratchFolder folder;
    const std::string whole = folder.File("whole");
    ASSERT_EQ(writer.write(whole.c_str(), rows.rows(), 256, 256, rows.stride, 80), 1);
    const std::size_t full_size = ReadFileBytes(whole).size();
    ASSERT_GT(full_size, 40000u);  // several buffers of libjpeg, libpng and stdio

    for (const std::size_t limit : {std::size_t{0}, std::size_t{30}, full_size / 2, full_size - 1}) {
      SCOPED_TRACE("limit " + std::to_string(limit));
      const std::string cut = folder.File("cut");
      const int descriptors = OpenDescriptors();
      int result = -1;
      ::testing::internal::CaptureStderr();
      {
        FileSizeLimit small_disk(limit);
        ASSERT_TRUE(small_disk.ok());
        result = writer.write(cut.c_str(), rows.rows(), 256, 256, rows.stride, 80);
      }
      EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
      EXPECT_EQ(result, 0);
      EXPECT_EQ(OpenDescriptors(), descriptors) << "the file was left open";
      EXPECT_FALSE(FileExists(cut)) << "a truncated picture was left";
      EXPECT_EQ(LastFileWriteError(), FILE_WRITE_FAILED);  // a size limit is no full disk
    }
    // A disk that is full from the first byte on.
    if (FileExists("/dev/full")) {
      ::testing::internal::CaptureStderr();
      EXPECT_EQ(writer.write("/dev/full", rows.rows(), 256, 256, rows.stride, 80), 0);
      EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
      EXPECT_EQ(LastFileWriteError(), FILE_WRITE_DISK_FULL);
      EXPECT_TRUE(FileExists("/dev/full")) << "a device is not deleted";
    }
    // Still alive, and writing works again.
    EXPECT_EQ(writer.write(whole.c_str(), rows.rows(), 256, 256, rows.stride, 80), 1);
    EXPECT_EQ(ReadFileBytes(whole).size(), full_size);
  }
}

}  // namespace
