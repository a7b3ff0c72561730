#include "windowing/requesters.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

#include "services/system_libraries_win.h"
#include "services/wide_text.h"
#include "services/scoped_win.h"

namespace ekranix::runtime {

namespace {

struct RequesterThreadState {
  // The windows this thread's lock disabled. Each thread has its own list, so a thread only
  // ever enables windows that it disabled itself.
  std::vector<HWND> lockedWindows;
};
thread_local RequesterThreadState thread_state;

BOOL CALLBACK LockOneWindow(HWND window, LPARAM foreground) {
  if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() && IsWindowVisible(window) &&
      IsWindowEnabled(window) && window != reinterpret_cast<HWND>(foreground)) {
    EnableWindow(window, FALSE);
    thread_state.lockedWindows.push_back(window);
  }
  return TRUE;
}

// The folder browser's dialog uses COM: an apartment for the call, unless the thread has
// one already.
class ComApartment {
 public:
  ComApartment() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (initialised_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool initialised_;
};

// Holds the requester lock for one call.
class RequesterLock {
 public:
  RequesterLock() { LockRequesterWindows(); }
  ~RequesterLock() { UnlockRequesterWindows(); }
  RequesterLock(const RequesterLock&) = delete;
  RequesterLock& operator=(const RequesterLock&) = delete;
};

// Selects the initial folder (the callback's data) once the dialog is up.
int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED) SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
  return 0;
}

using BrowseForFolderFunction = PIDLIST_ABSOLUTE(WINAPI*)(LPBROWSEINFOW);
using PathFromIdListFunction = BOOL(WINAPI*)(PCIDLIST_ABSOLUTE, LPWSTR);

}  // namespace

std::intptr_t RequesterOwnerWindow() {
  HWND foreground = GetForegroundWindow();
  DWORD process = 0;
  if (!foreground || !GetWindowThreadProcessId(foreground, &process) || process != GetCurrentProcessId()) return 0;
  return reinterpret_cast<std::intptr_t>(foreground);
}

void LockRequesterWindows() {
  EnumWindows(LockOneWindow, reinterpret_cast<LPARAM>(GetForegroundWindow()));
}

void UnlockRequesterWindows() {
  std::vector<HWND> windows;
  windows.swap(thread_state.lockedWindows);
  for (HWND window : windows) EnableWindow(window, TRUE);
}

int ShowMessage(const std::string& title, const std::string& text, std::uint32_t flags) {
  const std::wstring wide_title = WideFromText(title), wide_text = WideFromText(text);
  const HWND owner = reinterpret_cast<HWND>(RequesterOwnerWindow());
  RequesterLock lock;
  return MessageBoxW(owner, wide_text.c_str(), wide_title.c_str(), flags);
}

FilePath ChooseFolder(const std::string& title, const FilePath& initial_folder) {
  const ScopedLibrary shell(LoadSystemLibrary(L"SHELL32.DLL"));
  const auto browse = FindFunction<BrowseForFolderFunction>(shell.Get(), "SHBrowseForFolderW");
  const auto path_from_id_list = FindFunction<PathFromIdListFunction>(shell.Get(), "SHGetPathFromIDListW");
  if (!browse || !path_from_id_list) return FilePath();

  // A drive root keeps its backslash ("C:\"); any other folder loses it.
  std::wstring initial = initial_folder.substr(0, MAX_PATH - 1);
  if (initial.size() > 3 && initial.back() == L'\\') initial.pop_back();
  const std::wstring wide_title = WideFromText(title);

  BROWSEINFOW info{};
  info.hwndOwner = reinterpret_cast<HWND>(RequesterOwnerWindow());
  info.lpszTitle = wide_title.c_str();
  // Only folders of the file system can be chosen: "This PC" or a library has no path.
  info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS;
  info.lpfn = BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(initial.c_str());

  const ComApartment apartment;
  PIDLIST_ABSOLUTE item = nullptr;
  {
    RequesterLock lock;
    item = browse(&info);
  }
  if (!item) return FilePath();
  wchar_t path[MAX_PATH + 1] = {};
  const BOOL has_path = path_from_id_list(item, path);
  CoTaskMemFree(item);
  if (!has_path || path[0] == L'\0') return FilePath();
  std::wstring folder = path;
  if (folder.back() != L'\\') folder += L'\\';
  return folder;
}

}  // namespace ekranix::runtime
