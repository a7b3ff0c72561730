// The preference file on Windows: opened by its UTF-16 path, whatever letters it holds, and
// the sharing rules
// (while the file is open others may read it but not write it; a file others hold without
// letting anyone write is opened for reading only and keeps its content).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "services/preferences.h"
#include "windowing/shell_utilities.h"
#include "services/wide_text.h"
#include "test_support.h"

using namespace ekranix::runtime;
using ekranix::testing::ReadFileBytes;
using ekranix::testing::WriteFileBytes;

namespace {

// A file handle of the test's own, closed at the end of its scope.
class TestFile {
 public:
  TestFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING)
      : handle_(CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr)),
        error_(handle_ == INVALID_HANDLE_VALUE ? GetLastError() : 0) {}
  ~TestFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  TestFile(const TestFile&) = delete;
  TestFile& operator=(const TestFile&) = delete;
  bool Opened() const { return handle_ != INVALID_HANDLE_VALUE; }
  DWORD Error() const { return error_; }
  std::string ReadAll() const {
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(handle_, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    return bytes;
  }

 private:
  HANDLE handle_;
  DWORD error_;
};

class PreferencesWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A Cyrillic name: the file must be reached through its Unicode name.
    path_ = TemporaryDirectory() + L"Ekranix \x041F\x0440\x043E\x0431\x0430.ini";
    wide_path_ = path_;
    SetFileAttributesW(wide_path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(wide_path_.c_str());
  }
  void TearDown() override {
    ClosePreferenceFile();
    SetFileAttributesW(wide_path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(wide_path_.c_str());
  }
  FilePath path_;
  std::wstring wide_path_;
};

// Cyrillic, and letters Windows-1251 does not have (é, Қ, 截图): the file is made, found and
// read under exactly its own name.
TEST_F(PreferencesWinTest, FileNamesWithAnyLetters_AreCreatedAndReadUnderThatName) {
  const wchar_t* const names[] = {L"Ekranix \x041F\x0440\x043E\x0431\x0430.ini", L"Ekranix Jos\x00E9.ini",
                                  L"Ekranix \x049A\x0430\x0437\x0430\x049B.ini", L"Ekranix \x622A\x56FE.ini"};
  for (const wchar_t* name : names) {
    const FilePath path = TemporaryDirectory() + name;
    SCOPED_TRACE(TextFromWide(path));
    DeleteFileW(path.c_str());
    EXPECT_EQ(OpenPreferenceFile(path), 0);
    WritePreferenceText("PathEkran", "C:\\\xD1\xED\xE8\xEC\xEA\xE8\\");
    ClosePreferenceFile();
    EXPECT_EQ(ReadFileBytes(path), "PathEkran = C:\\\xD1\xED\xE8\xEC\xEA\xE8\\\r\n");
    ASSERT_NE(OpenPreferenceFile(path), 0);
    EXPECT_EQ(ReadPreferenceText("pathekran"), "C:\\\xD1\xED\xE8\xEC\xEA\xE8\\");
    ClosePreferenceFile();
    EXPECT_TRUE(DeleteFileW(path.c_str()));
  }
}

// The open found no file; by the close another writer made one. The close leaves it alone
// instead of writing this session's keys over it.
TEST_F(PreferencesWinTest, PendingClose_OverAFileThatAppeared_KeepsThatFile) {
  EXPECT_EQ(OpenPreferenceFile(path_), 0);
  WritePreferenceNumber("StyleMenu", 6);
  ASSERT_TRUE(WriteFileBytes(wide_path_, "PathEkran = D:\\Shots\\\r\nStyleMenu = 2\r\n"));
  ClosePreferenceFile();
  EXPECT_EQ(ReadFileBytes(wide_path_), "PathEkran = D:\\Shots\\\r\nStyleMenu = 2\r\n");
}

TEST_F(PreferencesWinTest, WhileOpen_OthersCanReadButNotWrite) {
  ASSERT_TRUE(WriteFileBytes(wide_path_, "JPGPAK=85\r\n"));
  ASSERT_NE(OpenPreferenceFile(path_), 0);
  {
    const TestFile writer(wide_path_, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_FALSE(writer.Opened());
    EXPECT_EQ(writer.Error(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    const TestFile deleter(wide_path_, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    EXPECT_FALSE(deleter.Opened());
    const TestFile reader(wide_path_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(reader.Opened()) << "error " << reader.Error();
    EXPECT_EQ(reader.ReadAll(), "JPGPAK=85\r\n");
  }
  WritePreferenceNumber("JPGPAK", 90);
  ClosePreferenceFile();
  const TestFile writer(wide_path_, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_TRUE(writer.Opened()) << "the close lets the file go";
  EXPECT_EQ(ReadFileBytes(wide_path_), "JPGPAK = 90\r\n");
}

// Someone reads the file without letting anyone write it: the layer opens it for reading
// only; the values are read, and the rewrite at close fails without touching the file.
// (A file with the read-only attribute takes the same road on Windows; Wine run as root
// does not refuse writing to such files, so that case is not tested here.)
TEST_F(PreferencesWinTest, HeldByAReaderWhoSharesNoWriting_OpensReadOnlyAndKeepsTheContent) {
  ASSERT_TRUE(WriteFileBytes(wide_path_, "StyleMenu=5\r\n"));
  const TestFile other_reader(wide_path_, GENERIC_READ, FILE_SHARE_READ);
  ASSERT_TRUE(other_reader.Opened());
  ASSERT_NE(OpenPreferenceFile(path_), 0);
  EXPECT_EQ(ReadPreferenceNumber("StyleMenu", 3), 5);
  WritePreferenceNumber("StyleMenu", 1);
  EXPECT_EQ(ReadPreferenceNumber("StyleMenu", 3), 1);
  ClosePreferenceFile();
  EXPECT_EQ(ReadFileBytes(wide_path_), "StyleMenu=5\r\n");
}

// A file held without any sharing cannot be opened at all: the pending state, whose
// creation at close fails too, so the file is neither replaced nor emptied.
TEST_F(PreferencesWinTest, LockedFile_IsPendingAndStaysUnchanged) {
  ASSERT_TRUE(WriteFileBytes(wide_path_, "EkranType=2\r\n"));
  {
    const TestFile locker(wide_path_, GENERIC_READ, 0);
    ASSERT_TRUE(locker.Opened());
    EXPECT_EQ(OpenPreferenceFile(path_), 0);
    EXPECT_EQ(ReadPreferenceNumber("EkranType", 0), 0);
    WritePreferenceNumber("EkranType", 1);
    ClosePreferenceFile();
    EXPECT_EQ(CreatePreferenceFile(path_), 0) << "nor can it be replaced";
    WritePreferenceNumber("EkranType", 1);
    ClosePreferenceFile();
  }
  EXPECT_EQ(ReadFileBytes(wide_path_), "EkranType=2\r\n");
}

TEST_F(PreferencesWinTest, CreatedFile_LetsOthersReadButNotWrite) {
  ASSERT_TRUE(WriteFileBytes(wide_path_, "old\r\n"));
  ASSERT_NE(CreatePreferenceFile(path_), 0);
  {
    const TestFile reader(wide_path_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(reader.Opened());
    EXPECT_EQ(reader.ReadAll(), "") << "created empty";
    const TestFile writer(wide_path_, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_FALSE(writer.Opened());
  }
  ClosePreferenceFile();
  EXPECT_EQ(ReadFileBytes(wide_path_), "");
}

}  // namespace
