// The writer behind the presses, with real files: orders written in the order they were
// handed over, each whole under its claimed name and nothing beside it; the pictures held
// stay within the bound; a shot that cannot be written leaves nothing and comes back as a
// failure, told on the main thread through its message queue.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "../common/image_files.h"
#include "app/shot_names.h"
#include "app/shot_writer.h"
#include "imaging/image_saving.h"
#include "imaging/jpeg_encoder.h"
#include "imaging/png_encoder.h"
#include "services/wide_text.h"
#include "screen_pictures.h"
#include "test_support.h"

using namespace ekranix::app;
using namespace ekranix::testing;
namespace imaging = ekranix::imaging;
namespace runtime = ekranix::runtime;

namespace {

class Folder {
 public:
  Folder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int serial = 0;
    path_ = std::wstring(temp) + L"ekranix-writer-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++serial) + L"\\";
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~Folder() {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((path_ + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = path_ + found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          RemoveDirectoryW(name.c_str());
        else
          DeleteFileW(name.c_str());
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(path_.c_str());
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::wstring& text() const { return path_; }
  std::vector<std::wstring> Files() const { return FilesIn(path_); }

 private:
  std::wstring path_;
};

// A picture as a grab holds it, with the rows of the buffer (the section's bits in a grab).
struct HeldPicture {
  RowBuffer rows;
  SharedShotPicture shared;
  explicit HeldPicture(const Picture& picture) : rows(MakeRows(picture)) {
    shared = SharedShotPicture(new ShotPicture{0, rows.rows(), rows.width, rows.height},
                               [](const ShotPicture* p) { delete p; });
  }
};

// A claimed name, as the press claims it: the empty file, held without sharing.
HANDLE Claim(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::vector<ShotOutcome> reported;
DWORD reported_on = 0;
void Record(const ShotOutcome& outcome) {
  reported.push_back(outcome);
  reported_on = GetCurrentThreadId();
}

ShotOrder OrderFor(const HeldPicture& picture, const std::wstring& path, imaging::ImageFormatTag tag) {
  const HANDLE claimed = Claim(path);
  EXPECT_NE(claimed, INVALID_HANDLE_VALUE) << runtime::TextFromWide(path);
  return ShotOrder{picture.shared, path, reinterpret_cast<std::intptr_t>(claimed), tag, 8, Record};
}

ULONGLONG WrittenAt(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA about{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &about)) return 0;
  return (static_cast<ULONGLONG>(about.ftLastWriteTime.dwHighDateTime) << 32) | about.ftLastWriteTime.dwLowDateTime;
}

class ShotWriterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    imaging::RegisterJpegEncoder();
    imaging::RegisterPngEncoder();
  }
  void SetUp() override { reported.clear(); }
};

TEST_F(ShotWriterTest, OrdersAreWrittenWholeInTheirOrderUnderTheirNames) {
  Folder folder;
  std::vector<Picture> shown;
  for (int i = 0; i < 6; ++i)
    shown.push_back(MakePicture(301 + i, 203, [i](int x, int y) {
      return static_cast<std::uint32_t>(x * 97 + y * 13 + i * 0x10101) & 0xFFFFFFu;
    }));
  std::vector<HeldPicture> pictures;
  pictures.reserve(shown.size());
  for (const Picture& picture : shown) pictures.emplace_back(picture);
  const imaging::ImageFormatTag tags[] = {imaging::IMAGE_FORMAT_PNG, imaging::IMAGE_FORMAT_BMP, imaging::IMAGE_FORMAT_PNG,
                                          imaging::IMAGE_FORMAT_BMP, imaging::IMAGE_FORMAT_PNG, imaging::IMAGE_FORMAT_BMP};
  std::vector<std::wstring> paths;
  for (int i = 0; i < 6; ++i) {
    paths.push_back(folder.text() + L"shot" + std::to_wstring(i) + (tags[i] == imaging::IMAGE_FORMAT_PNG ? L".PNG" : L".BMP"));
    HandShotOver(OrderFor(pictures[i], paths.back(), tags[i]));
  }
  ASSERT_EQ(FinishShots(60000), 1);
  EXPECT_EQ(ShotsInHand(), 0);
  ASSERT_EQ(reported.size(), 6u);
  EXPECT_EQ(reported_on, GetCurrentThreadId()) << "outcomes are told on the main thread";
  ULONGLONG previous = 0;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reported[i].path, paths[i]);
    EXPECT_TRUE(reported[i].written);
    const Bytes file = ReadWholeFileBytes(paths[i]);
    const Picture read = tags[i] == imaging::IMAGE_FORMAT_PNG ? DecodePng(file) : DecodeBmp(file);
    EXPECT_EQ(read.pixels, shown[i].pixels);
    const ULONGLONG written = WrittenAt(paths[i]);
    EXPECT_GE(written, previous) << "written before the one handed over before it";
    previous = written;
    EXPECT_EQ(GetFileAttributesW(paths[i].c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  }
  EXPECT_EQ(folder.Files().size(), 6u) << "nothing beside the six files";
}

// However fast the orders come, no more than SHOT_QUEUE_PICTURES are held at once.
TEST_F(ShotWriterTest, PicturesHeldStayWithinTheBound) {
  Folder folder;
  const HeldPicture picture(MakePicture(1280, 720, [](int x, int y) { return static_cast<std::uint32_t>(x * y * 2654435761u) & 0xFFFFFFu; }));
  std::atomic<bool> done{false};
  std::atomic<int> most{0};
  std::thread watcher([&] {
    while (!done) most = std::max(most.load(), ShotsInHand());
  });
  for (int i = 0; i < 10; ++i) HandShotOver(OrderFor(picture, folder.text() + std::to_wstring(i) + L".PNG", imaging::IMAGE_FORMAT_PNG));
  ASSERT_EQ(FinishShots(120000), 1);
  done = true;
  watcher.join();
  EXPECT_LE(most.load(), SHOT_QUEUE_PICTURES);
  EXPECT_GE(most.load(), 2) << "the orders did not wait for each other's files";
  EXPECT_EQ(reported.size(), 10u);
  EXPECT_EQ(folder.Files().size(), 10u);
  // The rule itself: one picture always, then a count and a size.
  EXPECT_TRUE(ShotQueueTakes(0, 0, SHOT_QUEUE_BYTES * 3));
  EXPECT_TRUE(ShotQueueTakes(3, 100, 100));
  EXPECT_FALSE(ShotQueueTakes(SHOT_QUEUE_PICTURES, 100, 100));
  EXPECT_FALSE(ShotQueueTakes(1, SHOT_QUEUE_BYTES - 10, 11));
  EXPECT_EQ(ShotPictureBytes(5, 2), 16u * 3u);
}

// The temporary file's place is taken by a folder: the writer cannot write the shot. Its
// claimed name goes, the failure comes back through the main thread's messages.
TEST_F(ShotWriterTest, AShotThatCannotBeWrittenLeavesNothingAndComesBackAsAFailure) {
  Folder folder;
  const HeldPicture picture(MakePicture(40, 30, [](int, int) { return 0x123456u; }));
  const std::wstring path = folder.text() + L"blocked.BMP";
  ASSERT_TRUE(CreateDirectoryW(TemporaryShotName(path).c_str(), nullptr));
  HandShotOver(OrderFor(picture, path, imaging::IMAGE_FORMAT_BMP));
  ASSERT_TRUE(PumpMessagesUntil([] { return !reported.empty(); }, 30000)) << "no outcome came through the messages";
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_FALSE(reported[0].written);
  EXPECT_NE(reported[0].error, runtime::FILE_WRITE_OK);
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << "the empty name stayed";
  EXPECT_EQ(ShotsInHand(), 0);
}

// The clipboard copy is made after the hand-over: its mark reaches the shot's outcome
// whether the order still waits or its outcome has come back already, and only that shot's.
TEST_F(ShotWriterTest, TheCopyMarkReachesTheOutcomeOfTheLastOrderOnly) {
  Folder folder;
  const HeldPicture small(MakePicture(40, 30, [](int, int) { return 0x123456u; }));
  const HeldPicture big(MakePicture(1280, 720, [](int x, int y) { return static_cast<std::uint32_t>(x * y * 2654435761u) & 0xFFFFFFu; }));
  // Written and back before the mark: the failure's outcome waits on the main thread.
  const std::wstring blocked = folder.text() + L"blocked.BMP";
  ASSERT_TRUE(CreateDirectoryW(TemporaryShotName(blocked).c_str(), nullptr));
  HandShotOver(OrderFor(small, blocked, imaging::IMAGE_FORMAT_BMP));
  for (int tries = 0; ShotsInHand() != 0 && tries < 30000; ++tries) Sleep(1);
  ASSERT_EQ(ShotsInHand(), 0);
  MarkLastShotCopied();
  // Two more, the second marked while the first of them is still being written.
  HandShotOver(OrderFor(big, folder.text() + L"first.PNG", imaging::IMAGE_FORMAT_PNG));
  HandShotOver(OrderFor(big, folder.text() + L"second.PNG", imaging::IMAGE_FORMAT_PNG));
  MarkLastShotCopied();
  ASSERT_EQ(FinishShots(60000), 1);
  ASSERT_EQ(reported.size(), 3u);
  EXPECT_FALSE(reported[0].written);
  EXPECT_TRUE(reported[0].copied) << "marked after its outcome came back";
  EXPECT_TRUE(reported[1].written);
  EXPECT_FALSE(reported[1].copied) << "the mark is the last order's only";
  EXPECT_TRUE(reported[2].written);
  EXPECT_TRUE(reported[2].copied) << "marked while it waited";
}

// Written here and now (the commands' tests use it): over a file of that name, and the
// rows with their spare row read back exactly.
TEST_F(ShotWriterTest, WriteShotFileReplacesTheNameOnlyWithAWholeFile) {
  Folder folder;
  const Picture shown = MakePicture(7, 5, [](int x, int y) { return static_cast<std::uint32_t>(0x010203 * (x + 7 * y)) & 0xFFFFFFu; });
  const HeldPicture picture(shown);
  const std::wstring path = folder.text() + L"a.PNG";
  const HANDLE old = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(old, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(old, "old", 3, &written, nullptr);
  CloseHandle(old);
  runtime::FileWriteError error = runtime::FILE_WRITE_FAILED;
  ASSERT_EQ(WriteShotFile(*picture.shared, path, imaging::IMAGE_FORMAT_PNG, 7, &error), 1);
  EXPECT_EQ(DecodePng(ReadWholeFileBytes(path)).pixels, shown.pixels);
  EXPECT_EQ(folder.Files(), std::vector<std::wstring>{L"a.PNG"});
  // Into a folder that is not there: nothing under either name, and why.
  const std::wstring missing = folder.text() + L"missing\\b.BMP";
  EXPECT_EQ(WriteShotFile(*picture.shared, missing, imaging::IMAGE_FORMAT_BMP, 7, &error), 0);
  EXPECT_EQ(error, runtime::FILE_WRITE_MISSING_FOLDER);
}

}  // namespace
