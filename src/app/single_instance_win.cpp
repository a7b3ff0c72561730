#include "app/single_instance.h"

#include <windows.h>

#include "app/settings_window.h"
#include "ekranix_version.h"
#include "runtime/wide_text.h"
#include "runtime/scoped_win.h"

namespace ekranix::app {

namespace {

// "Local\": the namespace of the user's session, so another user's copy is not in the way.
constexpr wchar_t kInstanceName[] = L"Local\\" EKRANIX_NAME_AND_VERSION L" running";
// Window 0's class as the window layer names it; its title is SettingsWindowTitle().
constexpr wchar_t kWindowClass[] = L"WindowClass_0";
constexpr DWORD kFindWindowMs = 1500;
constexpr DWORD kFindStepMs = 20;

// Held until the process ends: the system closes it then, and the next start is first again.
struct SingleInstanceState {
  runtime::ScopedKernelHandle instance;
};
SingleInstanceState state;

}  // namespace

bool TakeSingleInstance() {
  const HANDLE created = CreateMutexW(nullptr, FALSE, kInstanceName);
  const bool first = GetLastError() != ERROR_ALREADY_EXISTS;
  state.instance.Reset(created);
  if (!state.instance) return true;  // without the object there is no telling: run
  if (first) return true;
  state.instance.Reset();
  return false;
}

bool AskRunningCopyToShowSettings() {
  const std::wstring title = runtime::WideFromText(SettingsWindowTitle());
  const DWORD start = GetTickCount();
  for (;;) {
    if (const HWND window = FindWindowW(kWindowClass, title.c_str())) {
      DWORD process = 0;
      GetWindowThreadProcessId(window, &process);
      // This start is what the user just did; the running copy may take the foreground.
      AllowSetForegroundWindow(process);
      return PostMessageW(window, SHOW_SETTINGS_MESSAGE, 0, 0) != 0;
    }
    if (GetTickCount() - start >= kFindWindowMs) return false;
    Sleep(kFindStepMs);
  }
}

}  // namespace ekranix::app
