// Which cause a failed write is given, from the system's own codes, and that a file that
// could not be written whole is deleted while one written whole stays.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "services/open_file.h"
#include "scratch_folder.h"

using namespace ekranix::runtime;
using namespace ekranix::testing;

namespace {

// Checks how a failed write gets its cause and what closing does to the file. Two tables map
// Windows codes and errno values to the same set of causes. The file test then opens, writes and
// closes in a scratch folder, reading LastFileWriteError after the calls it concerns, since a
// later call can replace the cause.
TEST(OpenFile, WindowsCodesGiveTheirCause) {
  // Only 0 means no error here; the codes in the last row have no narrower cause and fall to
  // FILE_WRITE_FAILED.
  const std::pair<unsigned long, FileWriteError> cases[] = {
      {0, FILE_WRITE_OK},
      {2, FILE_WRITE_MISSING_FOLDER},    {3, FILE_WRITE_MISSING_FOLDER},   {15, FILE_WRITE_MISSING_FOLDER},
      {21, FILE_WRITE_MISSING_FOLDER},   {53, FILE_WRITE_MISSING_FOLDER},  {123, FILE_WRITE_MISSING_FOLDER},
      {161, FILE_WRITE_MISSING_FOLDER},  {267, FILE_WRITE_MISSING_FOLDER},
      {5, FILE_WRITE_ACCESS_DENIED},     {19, FILE_WRITE_ACCESS_DENIED},   {225, FILE_WRITE_ACCESS_DENIED},
      {39, FILE_WRITE_DISK_FULL},        {112, FILE_WRITE_DISK_FULL},      {1295, FILE_WRITE_DISK_FULL},
      {32, FILE_WRITE_FAILED},           {8, FILE_WRITE_FAILED},           {1117, FILE_WRITE_FAILED},
  };
  for (const auto& [code, cause] : cases) EXPECT_EQ(FileWriteErrorOfWindowsCode(code), cause) << code;
}

TEST(OpenFile, ErrnoValuesGiveTheirCause) {
  // EFBIG counts as a plain failure, not as a full disk: the file is too large, whatever space is
  // left.
  const std::pair<int, FileWriteError> cases[] = {
      {0, FILE_WRITE_OK},
      {ENOENT, FILE_WRITE_MISSING_FOLDER}, {ENOTDIR, FILE_WRITE_MISSING_FOLDER},
      {EACCES, FILE_WRITE_ACCESS_DENIED},  {EPERM, FILE_WRITE_ACCESS_DENIED},  {EROFS, FILE_WRITE_ACCESS_DENIED},
      {ENOSPC, FILE_WRITE_DISK_FULL},      {EDQUOT, FILE_WRITE_DISK_FULL},
      {EFBIG, FILE_WRITE_FAILED},          {EIO, FILE_WRITE_FAILED},         {EISDIR, FILE_WRITE_FAILED},
  };
  for (const auto& [error, cause] : cases) EXPECT_EQ(FileWriteErrorOfErrno(error), cause) << error;
}

TEST(OpenFile, AFileWrittenWholeStaysOneThatFailedIsDeleted) {
  ScratchFolder folder;
  const std::string kept = folder.File("kept");
  std::FILE* file = OpenFileForWriting(kept.c_str());
  ASSERT_NE(file, nullptr);
  std::fputs("whole", file);
  EXPECT_EQ(CloseWrittenFile(file, true), 1);
  EXPECT_EQ(LastFileWriteError(), FILE_WRITE_OK);
  EXPECT_TRUE(FileExists(kept));

  // A writer that stopped for a reason of its own: no system error, the file goes.
  const std::string dropped = folder.File("dropped");
  file = OpenFileForWriting(dropped.c_str());
  ASSERT_NE(file, nullptr);
  std::fputs("half", file);
  EXPECT_EQ(CloseWrittenFile(file, false), 0);
  // The cause must not stay at the FILE_WRITE_OK left by the first file, or a result of 0 would
  // come with no error.
  EXPECT_EQ(LastFileWriteError(), FILE_WRITE_FAILED);
  EXPECT_FALSE(FileExists(dropped));
  EXPECT_TRUE(FileExists(kept));  // only the file that was closed

  // The missing folder is not created, and the cause is already set by the open, before any close.
  EXPECT_EQ(OpenFileForWriting(folder.File("missing/file").c_str()), nullptr);
  EXPECT_EQ(LastFileWriteError(), FILE_WRITE_MISSING_FOLDER);
  // The null from a failed open may be passed on to the close, which gives 0 even when told the
  // writing went well.
  EXPECT_EQ(CloseWrittenFile(nullptr, true), 0);
}

TEST(OpenFile, FreeBytesOnDiskAreTheSystemsAnswer) {
  ScratchFolder folder;
  EXPECT_GT(FreeBytesOnDisk(folder.path().string() + "/"), 0);
  // A failed query gives -1, which cannot be mistaken for a disk with 0 bytes free.
  EXPECT_EQ(FreeBytesOnDisk(folder.File("missing/")), -1);
}

}  // namespace
