// The settings on Windows: where the file and its copy live, the program's folder, folders
// of any name, and saves that meet a missing or a locked file.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "app/settings.h"
#include "windowing/shell_utilities.h"
#include "services/wide_text.h"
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

TEST(SettingsWin, IniPath_IsTheFileInTheTemporaryFolder_AndTheCopyInTheApplicationData) {
  TakeIniPathFromTemporaryDirectory();
  EXPECT_EQ(IniPath(), TemporaryDirectory() + L"Ekranix v1.0.ini");
  EXPECT_EQ(IniPath().find(L":\\"), 1u) << TextFromWide(IniPath());
  wchar_t app_data[MAX_PATH] = {};
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, app_data), S_OK);
  EXPECT_EQ(IniCopyPath(), std::wstring(app_data) + L"\\Ekranix\\Ekranix v1.0.ini");
  const DWORD attributes = GetFileAttributesW((std::wstring(app_data) + L"\\Ekranix").c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << "the copy's folder is made";
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(SettingsWin, ProgramFolder_IsTheFolderOfTheRunningProgram) {
  const std::wstring expected = ekranix::testing::WinePathFromUnix(ekranix::testing::EnvText("EKRANIX_BINARY_DIR")) + L"\\";
  EXPECT_EQ(ProgramFolder(), expected);
}

class SettingsFileWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Not the program's own file: Ekranix.exe's tests use that one.
    path_ = TemporaryDirectory() + L"Ekranix settings test \x0444\x0430\x0439\x043B.ini";
    DeleteFileW(path_.c_str());
    SetIniPath(path_);
    SetIniCopyPath(L"");
    CurrentSettings() = Settings{};
  }
  void TearDown() override {
    DeleteFileW(path_.c_str());
    for (const std::wstring& folder : folders_) RemoveDirectoryW(folder.c_str());
  }
  // A folder made in the temporary folder for the test, removed after it.
  std::wstring MakeFolder(const std::wstring& name) {
    const std::wstring folder = TemporaryDirectory() + name;
    CreateDirectoryW(folder.c_str(), nullptr);
    folders_.push_back(folder);
    return folder + L"\\";
  }
  // The text after "PathEkran = " in the file, up to the line end.
  std::string StoredFolder() const {
    const std::string bytes = ReadFileBytes(path_);
    const std::size_t start = bytes.find("PathEkran = ");
    if (start == std::string::npos) return "<none>";
    return bytes.substr(start + 12, bytes.find("\r\n", start) - start - 12);
  }
  std::wstring path_;
  std::vector<std::wstring> folders_;
};

TEST_F(SettingsFileWinTest, FirstStart_CreatesTheEmptyFileAndTheFirstSaveFillsIt) {
  LoadSettings();
  EXPECT_EQ(CurrentSettings().PathEkran, ProgramFolder());
  EXPECT_EQ(ReadFileBytes(path_), "");
  CurrentSettings().PathEkran = L"C:\\\x0421\x043D\x0438\x043C\x043A\x0438\\";
  EXPECT_TRUE(SaveSettings());
  EXPECT_EQ(ReadFileBytes(path_), "PathEkran = C:\\\xD1\xED\xE8\xEC\xEA\xE8\\\r\nEkranType = 0\r\nJPGPAK = 85\r\n"
                              "AutoRunState = 0\r\nStyleMenu = 3\r\nIconState = 1\r\nClipboardState = 1\r\nSaveCount = 1\r\n");
}

// A folder whose name fits Windows-1251 is stored as it is in an 8-bit file; one with
// letters it lacks (é, Қ, 截图), there or not, turns the file into UTF-8 mode and is stored
// with its real letters, never a short name; the next start shows it again.
TEST_F(SettingsFileWinTest, FolderOfAnyName_IsStoredWithItsLettersAndComesBack) {
  const struct {
    const wchar_t* name;
    const char* stored;  // the bytes after "PathEkran = " past the temporary folder
    bool utf8;
    bool make;
  } cases[] = {
      {L"Ekranix \x0421\x043D\x0438\x043C\x043A\x0438", "Ekranix \xD1\xED\xE8\xEC\xEA\xE8\\", false, true},
      {L"Ekranix Jos\x00E9", "Ekranix Jos\xC3\xA9\\", true, true},
      {L"Ekranix \x049A\x0430\x0437\x0430\x049B", "Ekranix \xD2\x9A\xD0\xB0\xD0\xB7\xD0\xB0\xD2\x9B\\", true, true},
      {L"Ekranix \x622A\x56FE", "Ekranix \xE6\x88\xAA\xE5\x9B\xBE\\", true, true},
      {L"Ekranix missing \x622A\x56FE", "Ekranix missing \xE6\x88\xAA\xE5\x9B\xBE\\", true, false},
  };
  for (const auto& c : cases) {
    const std::wstring folder = c.make ? MakeFolder(c.name) : TemporaryDirectory() + c.name + L"\\";
    SCOPED_TRACE(TextFromWide(folder));
    DeleteFileW(path_.c_str());
    CurrentSettings().PathEkran = folder;
    EXPECT_TRUE(SaveSettings());
    const std::string bytes = ReadFileBytes(path_);
    EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF\r\n", 0) == 0, c.utf8) << "the file's mode";
    const std::string stored = StoredFolder();
    EXPECT_NE(stored.find(c.stored), std::string::npos) << stored;
    EXPECT_EQ(stored.find('~'), std::string::npos) << stored;
    CurrentSettings() = Settings{};
    LoadSettings();
    EXPECT_EQ(CurrentSettings().PathEkran, folder);
  }
}

// A short name that an earlier version stored comes back with the folder's own letters.
TEST_F(SettingsFileWinTest, StoredShortName_IsReadInItsLongForm) {
  const std::wstring folder = MakeFolder(L"Ekranix short \x622A\x56FE");
  wchar_t short_form[MAX_PATH] = {};
  ASSERT_NE(GetShortPathNameW(folder.c_str(), short_form, MAX_PATH), 0u);
  std::string text;
  ASSERT_TRUE(ekranix::runtime::TextFromWideExactly(short_form, &text));
  ASSERT_TRUE(WriteFileBytes(path_, "PathEkran = " + text + "\r\n"));
  LoadSettings();
  EXPECT_EQ(CurrentSettings().PathEkran, folder);
}

TEST_F(SettingsFileWinTest, FileDeletedWhileRunning_TheSaveCreatesItAgain) {
  LoadSettings();
  ASSERT_TRUE(DeleteFileW(path_.c_str()));
  CurrentSettings().IconState = 0;
  SaveMenuStyleSettings();
  EXPECT_EQ(ReadFileBytes(path_), "StyleMenu = 3\r\nIconState = 0\r\nSaveCount = 1\r\n");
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
