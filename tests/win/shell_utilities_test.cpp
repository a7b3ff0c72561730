// The shell utilities against the real system: the temporary folder in its long form, what
// a path names, and opening a program through the shell.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <string>
#include <vector>

#include "services/dates.h"
#include "windowing/shell_utilities.h"
#include "services/wide_text.h"
#include "test_support.h"

using namespace ekranix::runtime;
using ekranix::testing::HelperProgramPath;
using ekranix::testing::PumpMessagesUntil;
using ekranix::testing::WriteFileBytes;

namespace {

std::wstring WideTemporaryFolder() {
  wchar_t path[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH, path);
  return path;
}

// A folder of the test's own in the temporary folder, with a long Cyrillic name; removed
// with what it holds at the end.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::wstring& name = L"Ekranix long folder \x041F\x0440\x043E\x0431\x0430")
      : path_(WideTemporaryFolder() + name) {
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~ScratchFolder() {
    for (const std::wstring& file : files_) DeleteFileW(file.c_str());
    RemoveDirectoryW(path_.c_str());
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::wstring& path() const { return path_; }
  std::wstring File(const std::wstring& name) {
    files_.push_back(path_ + L"\\" + name);
    return files_.back();
  }

 private:
  std::wstring path_;
  std::vector<std::wstring> files_;
};

// Sets the TMP variable of this process for one scope.
class TemporaryVariable {
 public:
  explicit TemporaryVariable(const std::wstring& value) {
    wchar_t old[MAX_PATH + 1] = {};
    had_ = GetEnvironmentVariableW(L"TMP", old, MAX_PATH) > 0;
    old_ = old;
    SetEnvironmentVariableW(L"TMP", value.c_str());
  }
  ~TemporaryVariable() { SetEnvironmentVariableW(L"TMP", had_ ? old_.c_str() : nullptr); }
  TemporaryVariable(const TemporaryVariable&) = delete;
  TemporaryVariable& operator=(const TemporaryVariable&) = delete;

 private:
  bool had_ = false;
  std::wstring old_;
};

TEST(ShellUtilitiesWin, TemporaryDirectory_IsAnExistingFolderEndingInABackslash) {
  const FilePath folder = TemporaryDirectory();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), L'\\');
  EXPECT_EQ(FileSizeOrKind(folder), FILE_KIND_FOLDER);
}

TEST(ShellUtilitiesWin, TemporaryDirectory_GivenInShortForm_IsReturnedInLongForm) {
  ScratchFolder scratch;
  wchar_t short_form[MAX_PATH + 1] = {};
  ASSERT_GT(GetShortPathNameW(scratch.path().c_str(), short_form, MAX_PATH), 0u);
  ASSERT_NE(std::wstring(short_form), scratch.path()) << "the system gives no short form";
  const TemporaryVariable tmp(std::wstring(short_form) + L"\\");
  wchar_t system_form[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH, system_form);
  ASSERT_EQ(std::wstring(system_form), std::wstring(short_form) + L"\\") << "TMP decides the temporary folder";
  EXPECT_EQ(TemporaryDirectory(), scratch.path() + L"\\");
}

// TMP in a folder whose name Windows-1251 cannot hold: the folder comes back letter for
// letter (the Cyrillic one is the control).
TEST(ShellUtilitiesWin, TemporaryDirectory_InAFolderOfAnyName_IsThatFolderExactly) {
  for (const wchar_t* name : {L"Ekranix tmp \x0422\x041C\x041F", L"Ekranix tmp Jos\x00E9", L"Ekranix tmp \x049A\x0430\x0437",
                              L"Ekranix tmp \x622A\x56FE"}) {
    ScratchFolder scratch(name);
    SCOPED_TRACE(TextFromWide(scratch.path()));
    const TemporaryVariable tmp(scratch.path() + L"\\");
    EXPECT_EQ(TemporaryDirectory(), scratch.path() + L"\\");
    EXPECT_EQ(FileSizeOrKind(TemporaryDirectory()), FILE_KIND_FOLDER);
  }
}

TEST(ShellUtilitiesWin, TemporaryDirectory_OfAMissingFolder_IsTheSystemsForm) {
  const std::wstring missing = WideTemporaryFolder() + L"EKRANI~9\\missing\\";
  const TemporaryVariable tmp(missing);
  EXPECT_EQ(TemporaryDirectory(), missing);
}

struct KindCase {
  const char* rule;
  std::wstring path;
  std::int64_t expected;
};

TEST(ShellUtilitiesWin, FileSizeOrKind_TellsFoldersDrivesFilesAndMissingPaths) {
  ScratchFolder scratch;
  const std::wstring empty_file = scratch.File(L"empty \x0444\x0430\x0439\x043B.bin");
  const std::wstring sized_file = scratch.File(L"sized.bin");
  ASSERT_TRUE(WriteFileBytes(empty_file, ""));
  ASSERT_TRUE(WriteFileBytes(sized_file, std::string(12345, 'x')));
  wchar_t missing_drive[] = L"A:";
  const DWORD drives = GetLogicalDrives();
  for (wchar_t letter = L'Z'; letter >= L'D'; --letter)
    if (!(drives & (1u << (letter - L'A')))) missing_drive[0] = letter;
  ASSERT_FALSE(drives & (1u << (missing_drive[0] - L'A')));

  const std::vector<KindCase> cases = {
      {"a folder without backslash", scratch.path(), FILE_KIND_FOLDER},
      {"a folder with backslash", scratch.path() + L"\\", FILE_KIND_FOLDER},
      {"a drive root with backslash", L"C:\\", FILE_KIND_FOLDER},
      {"a drive root without backslash", L"C:", FILE_KIND_FOLDER},
      {"a drive that is not there", missing_drive, FILE_KIND_MISSING},
      {"a root of a drive that is not there", std::wstring(missing_drive) + L"\\", FILE_KIND_MISSING},
      {"a missing path", scratch.path() + L"\\missing.bin", FILE_KIND_MISSING},
      {"a missing folder with backslash", scratch.path() + L"\\missing\\", FILE_KIND_MISSING},
      {"empty text", L"", FILE_KIND_MISSING},
      {"a 0-byte file", empty_file, 0},
      {"a file's size", sized_file, 12345},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(FileSizeOrKind(c.path), c.expected);
  }
}

TEST(ShellUtilitiesWin, OpenWithShell_StartsAProgramInItsOwnFolder) {
  ScratchFolder scratch;
  const std::wstring program = scratch.File(L"record_start.exe");
  const std::wstring record = scratch.File(L"record_start.exe.started");
  ASSERT_TRUE(CopyFileW(HelperProgramPath("record_start.exe").c_str(), program.c_str(), FALSE));
  ASSERT_EQ(OpenWithShell(program), 1);
  ASSERT_TRUE(PumpMessagesUntil([&] {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return GetFileAttributesExW(record.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow > 0;
  }, 20000));
  // The program has ended once its record is complete; give its file a moment to close.
  std::wstring directory;
  ASSERT_TRUE(PumpMessagesUntil([&] {
    HANDLE file = CreateFileW(record.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    wchar_t text[MAX_PATH] = {};
    DWORD read = 0;
    ReadFile(file, text, sizeof text - sizeof(wchar_t), &read, nullptr);
    CloseHandle(file);
    directory.assign(text, read / sizeof(wchar_t));
    return true;
  }, 10000));
  EXPECT_EQ(directory, scratch.path());
  // Let the program end before its file is deleted.
  PumpMessagesUntil([&] { return DeleteFileW(program.c_str()) != FALSE; }, 10000);
}

TEST(ShellUtilitiesWin, OpenWithShell_OfAMissingPath_IsRefused) {
  EXPECT_EQ(OpenWithShell(WideTemporaryFolder() + L"missing-ekranix-folder\\missing.exe"), 0);
}

// The current date is the system's local time, as GetLocalTime gives it.
TEST(ShellUtilitiesWin, CurrentDate_IsTheLocalTimeOfTheSystem) {
  for (;;) {
    SYSTEMTIME before{}, after{};
    GetLocalTime(&before);
    const DateValue date = CurrentDate();
    GetLocalTime(&after);
    if (before.wSecond != after.wSecond) continue;
    EXPECT_EQ(DateYear(date), before.wYear);
    EXPECT_EQ(DateMonth(date), before.wMonth);
    EXPECT_EQ(DateDay(date), before.wDay);
    EXPECT_EQ(DateHour(date), before.wHour);
    EXPECT_EQ(DateMinute(date), before.wMinute);
    EXPECT_EQ(DateSecond(date), before.wSecond);
    break;
  }
}

}  // namespace

namespace {

struct FoundWindow {
  std::wstring title_part;
  HWND window = nullptr;
};

BOOL CALLBACK FindByTitle(HWND window, LPARAM data) {
  auto* found = reinterpret_cast<FoundWindow*>(data);
  wchar_t title[512] = {};
  GetWindowTextW(window, title, 511);
  if (IsWindowVisible(window) && std::wstring(title).find(found->title_part) != std::wstring::npos) {
    found->window = window;
    return FALSE;
  }
  return TRUE;
}

// The processes this test process started (the shell starts its folder window as a child).
std::vector<DWORD> ChildProcesses() {
  std::vector<DWORD> children;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return children;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (entry.th32ParentProcessID == GetCurrentProcessId()) children.push_back(entry.th32ProcessID);
  CloseHandle(snapshot);
  return children;
}

// Ends the given processes: they had their chance to close; a process left running would
// keep the test's output open.
void EndProcesses(const std::vector<DWORD>& processes) {
  for (DWORD id : processes) {
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    if (!process) continue;
    if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) TerminateProcess(process, 1);
    CloseHandle(process);
  }
}

// The processes started since `before`.
std::vector<DWORD> StartedSince(const std::vector<DWORD>& before) {
  std::vector<DWORD> started;
  for (DWORD id : ChildProcesses())
    if (std::find(before.begin(), before.end(), id) == before.end()) started.push_back(id);
  return started;
}

// A folder opens in a shell window named after it, which the test closes again. Wine's file
// browser at times crashes while it starts on a busy machine: with no window and no browser
// process left, the folder is opened once more (three times in all). Once the browser has
// opened, later input can end the session's shell: this runs in a session of its own.
TEST(ShellUtilitiesWin, OpenWithShell_OfAFolder_OpensAShellWindow_InItsOwnSession) {
  ScratchFolder scratch;
  const std::vector<DWORD> before = ChildProcesses();
  FoundWindow found{L"Ekranix long folder \x041F\x0440\x043E\x0431\x0430"};
  for (int attempt = 1; attempt <= 3 && !found.window; ++attempt) {
    ASSERT_EQ(OpenWithShell(scratch.path() + L"\\"), 1);
    PumpMessagesUntil([&] {
      EnumWindows(FindByTitle, reinterpret_cast<LPARAM>(&found));
      return found.window != nullptr || (StartedSince(before).empty() && attempt < 3);
    }, 30000);
  }
  EXPECT_NE(found.window, nullptr) << "no shell window for the folder";
  if (found.window) {
    DWORD process_id = 0;
    GetWindowThreadProcessId(found.window, &process_id);
    EXPECT_NE(process_id, GetCurrentProcessId());
    PostMessageW(found.window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpMessagesUntil([&] { return !IsWindow(found.window); }, 10000));
  }
  EndProcesses(StartedSince(before));
}

}  // namespace
