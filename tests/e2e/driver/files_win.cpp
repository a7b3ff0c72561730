// Files and folders: the system's folders, values in the registry, complete screenshot files.
#include <windows.h>
#include <shlobj.h>

#include <cstdio>

#include "driver.h"

namespace ekdriver {
namespace {

// The names of the files in a folder (UTF-8) when there are at least `count` and every one
// is complete; empty otherwise.
std::vector<std::string> CompleteFiles(const std::wstring& folder, size_t count) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  bool all_complete = true;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // A shot's temporary file is one still being written; other hidden files (Wine shows
    // Unix dot files as hidden) are no shots.
    const std::wstring name = found.cFileName;
    const std::wstring temporary = L".ekranix-part";
    if (name.size() > temporary.size() && name.compare(name.size() - temporary.size(), temporary.size(), temporary) == 0) {
      all_complete = false;
      break;
    }
    if (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) continue;
    const HANDLE file = CreateFileW((folder + L"\\" + found.cFileName).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    // An empty file is a shot's name, claimed at the press, before the file is moved onto it.
    const bool empty = file != INVALID_HANDLE_VALUE && GetFileSize(file, nullptr) == 0;
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (file == INVALID_HANDLE_VALUE || empty) {
      all_complete = false;
      break;
    }
    names.push_back(Utf8(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  if (!all_complete || names.size() < count) names.clear();
  return names;
}

}  // namespace

int TempDir(const Arguments& args) {
  if (!args.empty()) return 2;
  wchar_t path[MAX_PATH + 1] = L"";
  if (!GetTempPathW(MAX_PATH + 1, path)) return 1;
  std::printf("%s\n", Utf8(path).c_str());
  return 0;
}

int AppData(const Arguments& args) {
  if (!args.empty()) return 2;
  wchar_t path[MAX_PATH] = L"";
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) return 1;
  std::printf("%s\n", Utf8(path).c_str());
  return 0;
}

// pictures: prints the user's Pictures folder as the system gives it, ending in a backslash.
int Pictures(const Arguments& args) {
  if (!args.empty()) return 2;
  wchar_t path[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_MYPICTURES | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
    return 1;
  std::wstring folder = path;
  if (folder.empty()) return 1;
  if (folder.back() != L'\\') folder += L'\\';
  std::printf("%s\n", Utf8(folder).c_str());
  return 0;
}

int RegValue(const Arguments& args) {
  if (args.size() != 2) return 2;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, args[0].c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 1;
  DWORD type = 0, size = 0;
  std::vector<BYTE> data;
  LONG status = RegQueryValueExW(key, args[1].c_str(), nullptr, &type, nullptr, &size);
  if (status == ERROR_SUCCESS) {
    data.assign(size + sizeof(wchar_t), 0);
    status = RegQueryValueExW(key, args[1].c_str(), nullptr, &type, data.data(), &size);
  }
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return 1;
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
    const std::size_t end = text.find(L'\0');
    if (end != std::wstring::npos) text.resize(end);
    std::printf("%s\n", Utf8(text).c_str());
  } else {
    for (DWORD i = 0; i < size; ++i) std::printf("%02X", data[i]);
    std::printf("\n");
  }
  return 0;
}

int Complete(const Arguments& args) {
  unsigned long long timeout = 0, count = 1;
  if ((args.size() != 2 && args.size() != 3) || !ParseNumber(args[1], &timeout) ||
      (args.size() == 3 && !ParseNumber(args[2], &count)))
    return 2;
  const DWORD start = GetTickCount();
  do {
    const std::vector<std::string> names = CompleteFiles(args[0], static_cast<size_t>(count));
    if (!names.empty()) {
      for (const std::string& name : names) std::printf("%s\n", name.c_str());
      return 0;
    }
    Sleep(5);
  } while (GetTickCount() - start < timeout);
  return 1;
}

}  // namespace ekdriver
