#include <windows.h>
#include <shellapi.h>

#include "windowing/shell_utilities.h"
#include "services/system_libraries_win.h"
#include "services/scoped_win.h"

namespace ekranix::runtime {

namespace {

using LongPathNameFunction = DWORD(WINAPI*)(LPCWSTR, LPWSTR, DWORD);

}  // namespace

int OpenWithShell(const FilePath& path) {
  const std::wstring& file = path;
  // The working directory: the path up to its last backslash, none when the only
  // backslash (if any) is its first character.
  std::wstring directory;
  const std::size_t last_backslash = file.rfind(L'\\');
  if (last_backslash != std::wstring::npos && last_backslash > 0) directory = file.substr(0, last_backslash + 1);

  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // Failures are told by the result only: without SEE_MASK_FLAG_NO_UI the shell would show
  // its own error box for a path it cannot open.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.hwnd = nullptr;
  info.lpVerb = L"Open";
  info.lpFile = file.c_str();
  info.lpParameters = L"";
  info.lpDirectory = directory.empty() ? nullptr : directory.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) return 0;
  const ScopedKernelHandle started(info.hProcess);  // not waited for
  return 1;
}

FilePath TemporaryDirectory() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH, path);
  if (length == 0 || length > MAX_PATH) return FilePath();
  // Looked up at each call: the function is missing from the oldest systems.
  const auto long_path_name =
      FindFunction<LongPathNameFunction>(GetModuleHandleW(L"Kernel32.DLL"), "GetLongPathNameW");
  std::wstring folder = path;
  if (long_path_name) {
    wchar_t long_path[MAX_PATH + 1] = {};
    const DWORD long_length = long_path_name(path, long_path, MAX_PATH);
    if (long_length > 0 && long_length < MAX_PATH) folder = long_path;
  }
  if (folder.back() != L'\\') folder += L'\\';
  return folder;
}

std::int64_t FileSizeOrKind(const FilePath& whole_path) {
  if (whole_path.empty()) return FILE_KIND_MISSING;
  std::wstring path = whole_path.substr(0, MAX_PATH);
  if ((path.size() == 2 || path.size() == 3) && path[1] == L':') {
    if (path.size() == 2) path += L'\\';
    return GetDriveTypeW(path.c_str()) > DRIVE_NO_ROOT_DIR ? FILE_KIND_FOLDER : FILE_KIND_MISSING;
  }
  if (path.back() == L'\\') path.pop_back();
  WIN32_FIND_DATAW found{};
  const ScopedFileSearch search(FindFirstFileW(path.c_str(), &found));
  if (!search) return FILE_KIND_MISSING;
  if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FILE_KIND_FOLDER;
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow);
}

}  // namespace ekranix::runtime
