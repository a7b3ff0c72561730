// The settings on Windows: where the file lives, the program's folder, and saves that meet
// a missing or a locked file.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/settings.h"
#include "runtime/shell_utilities.h"
#include "runtime/wide_text.h"
#include "test_support.h"

using namespace ekranix::app;
using ekranix::runtime::TemporaryDirectory;
using ekranix::runtime::TextFromWide;
using ekranix::runtime::WideFromText;
using ekranix::testing::ReadFileBytes;
using ekranix::testing::WriteFileBytes;

namespace {

// A file handle of the test's own, closed at the end of its scope.
class HeldFile {
 public:
  HeldFile(const std::wstring& path, DWORD share)
      : handle_(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~HeldFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

TEST(SettingsWin, IniPath_IsTheFileInTheTemporaryFolder) {
  TakeIniPathFromTemporaryDirectory();
  EXPECT_EQ(IniPath(), TemporaryDirectory() + "Ekranix v1.0.ini");
  EXPECT_EQ(IniPath().find(":\\"), 1u) << IniPath();
}

TEST(SettingsWin, ProgramFolder_IsTheFolderOfTheRunningProgram) {
  const std::wstring expected = ekranix::testing::WinePathFromUnix(ekranix::testing::EnvText("EKRANIX_BINARY_DIR")) + L"\\";
  EXPECT_EQ(ProgramFolder(), TextFromWide(expected));
}

class SettingsFileWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Not the program's own file: Ekranix.exe's tests use that one.
    path_ = WideFromText(TemporaryDirectory()) + L"Ekranix settings test \x0444\x0430\x0439\x043B.ini";
    DeleteFileW(path_.c_str());
    SetIniPath(TextFromWide(path_));
    CurrentSettings() = Settings{};
  }
  void TearDown() override { DeleteFileW(path_.c_str()); }
  std::wstring path_;
};

TEST_F(SettingsFileWinTest, FirstStart_CreatesTheEmptyFileAndTheFirstSaveFillsIt) {
  LoadSettings();
  EXPECT_EQ(CurrentSettings().PathEkran, ProgramFolder());
  EXPECT_EQ(ReadFileBytes(path_), "");
  CurrentSettings().PathEkran = "C:\\\xD1\xED\xE8\xEC\xEA\xE8\\";
  SaveSettings();
  EXPECT_EQ(ReadFileBytes(path_), "PathEkran = C:\\\xD1\xED\xE8\xEC\xEA\xE8\\\r\nEkranType = 0\r\nJPGPAK = 85\r\n"
                              "AutoRunState = 0\r\nStyleMenu = 3\r\nIconState = 1\r\n");
}

TEST_F(SettingsFileWinTest, FileDeletedWhileRunning_TheSaveCreatesItAgain) {
  LoadSettings();
  ASSERT_TRUE(DeleteFileW(path_.c_str()));
  CurrentSettings().IconState = 0;
  SaveMenuStyleSettings();
  EXPECT_EQ(ReadFileBytes(path_), "StyleMenu = 3\r\nIconState = 0\r\n");
}

// Another program holds the file and lets others read it but not write it: the saves
// change nothing and report nothing.
TEST_F(SettingsFileWinTest, FileHeldByAnotherReader_SavesLeaveItUnchanged) {
  ASSERT_TRUE(WriteFileBytes(path_, "StyleMenu=5\r\n"));
  const HeldFile reader(path_, FILE_SHARE_READ);
  ASSERT_TRUE(reader.Held());
  LoadSettings();
  EXPECT_EQ(CurrentSettings().StyleMenu, 5);
  CurrentSettings().StyleMenu = 1;
  SaveSettings();
  SaveMenuStyleSettings();
  EXPECT_EQ(ReadFileBytes(path_), "StyleMenu=5\r\n");
}

// Held without any sharing, the file cannot even be opened: start-up runs on defaults and
// must not replace the file by an empty one; saves change nothing.
TEST_F(SettingsFileWinTest, FileLockedCompletely_IsNeitherEmptiedNorOverwritten) {
  ASSERT_TRUE(WriteFileBytes(path_, "JPGPAK=20\r\n"));
  {
    const HeldFile locker(path_, 0);
    ASSERT_TRUE(locker.Held());
    LoadSettings();
    EXPECT_EQ(CurrentSettings().JPGPAK, 85);
    SaveSettings();
    SaveMenuStyleSettings();
  }
  EXPECT_EQ(ReadFileBytes(path_), "JPGPAK=20\r\n");
}

}  // namespace
