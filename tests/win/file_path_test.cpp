// Paths against the real file system: a stored folder is read back in its long form, asked
// of GetLongPathNameW whether or not the text holds a "~", and paths go to UTF-16 and back
// without a letter lost.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "services/file_path.h"
#include "windowing/shell_utilities.h"
#include "services/wide_text.h"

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

std::wstring ShortForm(const std::wstring& path) {
  wchar_t short_form[MAX_PATH] = {};
  return GetShortPathNameW(path.c_str(), short_form, MAX_PATH) ? std::wstring(short_form) : L"<none>";
}

const wchar_t* const kNames[] = {
    L"Ekranix path \x0421\x043D\x0438\x043C\x043A\x0438",
    L"Ekranix path Jos\x00E9",
    L"Ekranix path \x049A\x0430\x0437\x0430\x049B",
    L"Ekranix path \x622A\x56FE",
};

TEST(FilePath, FolderOfAnyName_GoesToUtf16AndBackUnchanged) {
  for (const wchar_t* name : kNames) {
    const NamedFolder folder(name);
    EXPECT_EQ(PathFromUtf16(Utf16FromPath(folder.path())), folder.path());
    EXPECT_EQ(LongPathForm(folder.path()), folder.path());
    EXPECT_EQ(LongPathForm(folder.path() + L"shot_"), folder.path() + L"shot_") << "a folder and a name prefix";
  }
}

// A short name stored by an earlier version comes back with its letters, whether or not
// Windows-1251 holds them.
TEST(FilePath, StoredShortNames_ComeBackInTheirLongForm) {
  for (const wchar_t* name : kNames) {
    const NamedFolder folder(name);
    const std::wstring short_form = ShortForm(folder.path());
    ASSERT_NE(short_form, L"<none>");
    ASSERT_NE(short_form, folder.path()) << "Wine makes a short name for every long one";
    EXPECT_EQ(LongPathForm(short_form), folder.path());
    EXPECT_EQ(LongPathForm(short_form + L"shot_"), folder.path() + L"shot_");
  }
}

// The long form of a path that is not there, on no drive or with a "~" of its own, is the
// path as it is. (A short name without a "~", which Windows volumes can have and Wine never
// makes, is what asking GetLongPathNameW always is for.)
TEST(FilePath, PathsWithoutALongForm_AreTakenAsTheyAre) {
  EXPECT_EQ(LongPathForm(L"C:\\missing~1\\"), L"C:\\missing~1\\");
  EXPECT_EQ(LongPathForm(L"Q:\\no such drive\\\x622A\x56FE\\"), L"Q:\\no such drive\\\x622A\x56FE\\");
}

}  // namespace
