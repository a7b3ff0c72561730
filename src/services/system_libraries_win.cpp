/*
 * Newer system functions are looked up by name at run time, so the program also starts on a
 * Windows that lacks them. Where a lookup gives null, the code takes an older way or does nothing.
 * No result is remembered: each call repeats its lookup.
 */
#include "services/system_libraries_win.h"

#include <string>

namespace ekranix::runtime {

namespace {

// The loader's search flags (Windows 8, and 7 with KB2533623, which added AddDllDirectory
// with them: its presence is how a program tells).
constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

// AddDllDirectory is only probed here, never called. The probe matters because a loader without
// the flags would refuse the load.
bool LoaderKnowsSearchFlags() {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  return kernel && GetProcAddress(kernel, "AddDllDirectory") != nullptr;
}

}  // namespace

void LimitLibrarySearchToSystemFolder() {
  using SetDefaultDirectories = BOOL(WINAPI*)(DWORD);
  const auto set_directories =
      FindFunction<SetDefaultDirectories>(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
  if (set_directories) set_directories(kSearchSystem32);
}

HMODULE LoadSystemLibrary(const wchar_t* file_name) {
  if (!file_name || !*file_name) return nullptr;
  if (LoaderKnowsSearchFlags()) return LoadLibraryExW(file_name, nullptr, kSearchSystem32);
  wchar_t folder[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  // Too small a buffer gives the length needed, terminating zero included, and no usable path; 0
  // means failure.
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::wstring path = std::wstring(folder, length) + L"\\" + file_name;
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void AllowMessageFromLowerPrograms(HWND window, UINT message) {
  using ChangeFilterEx = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
  using ChangeFilter = BOOL(WINAPI*)(UINT, DWORD);
  constexpr DWORD kAllow = 1;  // MSGFLT_ALLOW, MSGFLT_ADD
  const HMODULE user = GetModuleHandleW(L"user32.dll");
  if (!user || !window || !message) return;
  // The process-wide filter is tried only when the per-window function is missing, not when its
  // call fails.
  if (const auto change_ex = FindFunction<ChangeFilterEx>(user, "ChangeWindowMessageFilterEx"))
    change_ex(window, message, kAllow, nullptr);
  else if (const auto change = FindFunction<ChangeFilter>(user, "ChangeWindowMessageFilter"))
    change(message, kAllow);
}

}  // namespace ekranix::runtime
