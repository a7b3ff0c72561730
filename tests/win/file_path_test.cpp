// Stored paths against the real file system: a path becomes 8-bit text only without loss,
// as itself or in its short (8.3) form, and comes back with its own letters.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "runtime/file_path.h"
#include "runtime/shell_utilities.h"
#include "runtime/wide_text.h"

using namespace ekranix::runtime;

namespace {

// A folder of the test's own in the temporary folder, removed at the end.
class NamedFolder {
 public:
  explicit NamedFolder(const std::wstring& name) : path_(TemporaryDirectory() + name + L"\\") {
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~NamedFolder() { RemoveDirectoryW(path_.c_str()); }
  NamedFolder(const NamedFolder&) = delete;
  NamedFolder& operator=(const NamedFolder&) = delete;
  const std::wstring& path() const { return path_; }  // with its final backslash

 private:
  std::wstring path_;
};

std::wstring LongForm(const std::wstring& path) {
  wchar_t long_form[MAX_PATH] = {};
  return GetLongPathNameW(path.c_str(), long_form, MAX_PATH) ? std::wstring(long_form) : L"<none>";
}

TEST(FilePath, FolderOfAnyName_IsStoredWithoutLossAndComesBackAsItIs) {
  const struct {
    const wchar_t* name;
    bool as_it_is;  // fits Windows-1251: stored unchanged
  } cases[] = {
      {L"Ekranix path \x0421\x043D\x0438\x043C\x043A\x0438", true},
      {L"Ekranix path Jos\x00E9", false},
      {L"Ekranix path \x049A\x0430\x0437\x0430\x049B", false},
      {L"Ekranix path \x622A\x56FE", false},
  };
  for (const auto& c : cases) {
    const NamedFolder folder(c.name);
    SCOPED_TRACE(TextFromWide(folder.path()));
    for (const std::wstring& path : {folder.path(), folder.path() + L"shot_"}) {
      std::string stored;
      ASSERT_TRUE(StoredPathText(path, &stored));
      EXPECT_EQ(stored.find('?'), std::string::npos) << stored;
      if (c.as_it_is) {
        EXPECT_EQ(WideFromText(stored), path);
      } else {
        EXPECT_NE(WideFromText(stored), path);
        if (path == folder.path()) {
          EXPECT_EQ(LongForm(WideFromText(stored)), path) << "the same folder";
        }
      }
      EXPECT_EQ(PathFromStoredText(stored), path);
    }
  }
}

TEST(FilePath, PathWithoutShortForm_CannotBeStored) {
  std::string stored = "untouched";
  EXPECT_FALSE(StoredPathText(TemporaryDirectory() + L"Ekranix missing \x622A\x56FE\\", &stored));
  EXPECT_FALSE(StoredPathText(TemporaryDirectory() + L"Ekranix missing \x622A\x56FE\\shot_", &stored));
  EXPECT_EQ(stored, "untouched");
}

// A short form the user typed for a folder whose long name fits stays as it was typed.
TEST(FilePath, StoredShortFormOfAFittingName_IsTakenAsItIs) {
  const NamedFolder folder(L"Ekranix long folder name \x0444\x0430\x0439\x043B");
  wchar_t short_form[MAX_PATH] = {};
  ASSERT_NE(GetShortPathNameW(folder.path().c_str(), short_form, MAX_PATH), 0u);
  std::string text;
  ASSERT_TRUE(TextFromWideExactly(short_form, &text));
  ASSERT_NE(text.find('~'), std::string::npos) << text;
  EXPECT_EQ(PathFromStoredText(text), std::wstring(short_form));
  EXPECT_EQ(PathFromStoredText("C:\\missing~1\\"), L"C:\\missing~1\\");
}

}  // namespace
