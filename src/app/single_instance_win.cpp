#include "app/single_instance.h"

#include <windows.h>

#include "app/settings_window.h"
#include "ekranix_version.h"
#include "services/wide_text.h"
#include "services/scoped_win.h"
#include "services/system_libraries_win.h"

namespace ekranix::app {

namespace {

// "Local\": the namespace of the user's session, so another user's copy is not in the way.
constexpr wchar_t kInstanceName[] = L"Local\\" EKRANIX_NAME_AND_VERSION L" running";
// Window 0's class as the window layer names it; its title is SettingsWindowTitle().
constexpr wchar_t kWindowClass[] = L"WindowClass_0";
constexpr DWORD kFindWindowMs = 1500;
constexpr DWORD kFindStepMs = 20;
// How long the running copy has to answer: a shot being written or a menu open delays it
// by far less.
constexpr UINT kAnswerMs = 4000;

// Held until the process ends: the system closes it then, and the next start is first again.
struct SingleInstanceState {
  runtime::ScopedKernelHandle instance;
};
SingleInstanceState state;

}  // namespace

bool TakeSingleInstance() {
  const HANDLE created = CreateMutexW(nullptr, FALSE, kInstanceName);
  const InstanceFound found = InstanceFromCreateResult(created != nullptr, GetLastError());
  state.instance.Reset(created);
  if (found != InstanceFound::AnotherRuns) return true;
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
      // Sent, not posted: a post is dropped without a word by a copy that cannot take it
      // (run elevated, hung), and the user would see nothing happen.
      DWORD_PTR answer = 0;
      return SendMessageTimeoutW(window, SHOW_SETTINGS_MESSAGE, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, kAnswerMs,
                                 &answer) != 0 &&
             answer == static_cast<DWORD_PTR>(SHOW_SETTINGS_ANSWER);
    }
    if (GetTickCount() - start >= kFindWindowMs) return false;
    Sleep(kFindStepMs);
  }
}

void LetSecondStartsThrough(std::intptr_t window) {
  runtime::AllowMessageFromLowerPrograms(reinterpret_cast<HWND>(window), SHOW_SETTINGS_MESSAGE);
}

}  // namespace ekranix::app
