#include "windowing/tray_icons.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

#include "windowing/numbered_table.h"
#include "services/wide_text.h"
#include "windowing/window_objects.h"
#include "services/system_libraries_win.h"
#include "services/scoped_win.h"

namespace ekranix::runtime {

namespace {

struct TrayIconObject {
  HWND window = nullptr;
  ScopedIcon icon;  // the module's own copy, kept so the icon can be added again after a shell restart
  std::wstring tip;
  bool balloonUp = false;    // since the last balloon, until the shell reports it closed
  DWORD balloonShown = 0;    // GetTickCount when the shell took it
};

constexpr DWORD kRetryMs = 250;
constexpr wchar_t kBalloonTextEnd[] = L"\u00A0\u00A0";

// How long adds wait for the shell when nobody said (before AddTrayIconWhenShellIsReady).
constexpr unsigned kDefaultShellWaitMs = 30000;

struct TrayState {
  NumberedTable<TrayIconObject> icons{65535};
  UINT taskbarCreated = 0;
  unsigned shellWaitMs = kDefaultShellWaitMs;  // the start's wait, used again after a shell restart
  bool addingAgain = false;                     // inside AddIconsOfWindowAgain
};
TrayState state;

// The layout up to the balloon's fields and the icon's identifier (that of Windows XP):
// every Windows from 7 on takes it, balloons included.
NOTIFYICONDATAW NotifyData(HWND window, int number) {
  NOTIFYICONDATAW data{};
  data.cbSize = NOTIFYICONDATAW_V3_SIZE;
  data.hWnd = window;
  data.uID = static_cast<UINT>(number);
  return data;
}

// Copies text into a fixed field of the structure, cut to fit with its terminating zero.
template <std::size_t N>
void PutText(wchar_t (&field)[N], const std::wstring& text) {
  const std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
  std::wmemcpy(field, text.c_str(), length);
  field[length] = L'\0';
}

bool ShellAdd(HWND window, int number, HICON icon, const std::wstring& tip) {
  NOTIFYICONDATAW data = NotifyData(window, number);
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = TRAY_CALLBACK_MESSAGE;
  data.hIcon = icon;
  PutText(data.szTip, tip);
  if (Shell_NotifyIconW(NIM_ADD, &data)) return true;
  // A busy shell may time out an add and still make the icon; every later add for the same
  // window and number is then refused. Changing the icon tells whether it is there after all.
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

void ShellDelete(HWND window, int number) {
  NOTIFYICONDATAW data = NotifyData(window, number);
  Shell_NotifyIconW(NIM_DELETE, &data);
}

// Sleeps until the next try: a quarter second, or less when a message from outside arrives
// (the shell's "TaskbarCreated" among them, sent or posted). Sent ones are handled here;
// posted ones stay queued for the event loop (a late "TaskbarCreated" then only repeats an
// add that is already done). false when the time since start is up.
bool WaitForNextTry(DWORD start, unsigned timeout_ms) {
  const DWORD elapsed = GetTickCount() - start;
  if (elapsed >= timeout_ms) return false;
  const DWORD remaining = timeout_ms - elapsed;
  MsgWaitForMultipleObjects(0, nullptr, FALSE, remaining < kRetryMs ? remaining : kRetryMs,
                            QS_SENDMESSAGE | QS_POSTMESSAGE);
  MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  GetQueueStatus(QS_ALLINPUT);  // what is queued now is no longer new: the next wait sleeps
  return true;
}

// The shell's broadcast reaches every top-level window: each adds its own icons again, with
// the same bounded wait as at the start, since a shell that has just come up may refuse at
// first. A second broadcast during the wait is left to the wait that runs.
void AddIconsOfWindowAgain(HWND window) {
  if (state.addingAgain) return;
  state.addingAgain = true;
  const DWORD start = GetTickCount();
  for (int number : state.icons.Numbers()) {
    for (;;) {
      const TrayIconObject* object = state.icons.Find(number);
      if (!object || object->window != window) break;
      if (ShellAdd(window, number, object->icon.Get(), object->tip)) break;
      if (!WaitForNextTry(start, state.shellWaitMs)) break;
    }
  }
  state.addingAgain = false;
}

// A program run as administrator hears the normal shell's "TaskbarCreated" only when it
// lets the message through to the window (Windows 7 on; Vista has only the process-wide
// form, XP neither).
void LetShellRestartThrough(HWND window) { AllowMessageFromLowerPrograms(window, state.taskbarCreated); }

bool IsBalloonClosedMessage(std::intptr_t mouse_message) {
  return mouse_message == NIN_BALLOONHIDE || mouse_message == NIN_BALLOONTIMEOUT ||
         mouse_message == NIN_BALLOONUSERCLICK;
}

std::intptr_t HandleTrayMessage(std::intptr_t window, std::uint32_t message, std::uintptr_t wparam,
                                std::intptr_t lparam) {
  if (message == TRAY_CALLBACK_MESSAGE) {
    if (IsBalloonClosedMessage(lparam))
      if (TrayIconObject* object = state.icons.Find(static_cast<int>(wparam))) object->balloonUp = false;
    PostMessageW(reinterpret_cast<HWND>(window), TRAY_EVENT_MESSAGE, wparam, lparam);
  } else if (message == TRAY_EVENT_MESSAGE) {
    const int type = TrayEventTypeOfMouseMessage(static_cast<std::uint32_t>(lparam));
    if (type >= 0)
      SetPendingEvent(EVENT_SYSTRAY, static_cast<int>(wparam), type);
    else
      ClearPendingEvent();
  } else if (message == state.taskbarCreated && message != 0) {
    AddIconsOfWindowAgain(reinterpret_cast<HWND>(window));
  }
  return 0;
}

}  // namespace

void InitTrayIcons() {
  state.taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  SetTrayMessageHandler(HandleTrayMessage, state.taskbarCreated);
}

int AddTrayIcon(int number, std::intptr_t window, std::intptr_t icon, const std::string& tip) {
  if (!window || !icon) return 0;
  if (number == -1) number = state.icons.FreeNumber();
  if (!state.icons.IsValidNumber(number)) return 0;
  RemoveTrayIcon(number);
  HWND owner = reinterpret_cast<HWND>(window);
  // A copy of its own: the caller's icon may be freed or replaced while the tray icon
  // lives, and a shell restart needs the picture again.
  ScopedIcon picture(CopyIcon(reinterpret_cast<HICON>(icon)));
  if (!picture) return 0;
  std::wstring wide_tip = WideFromText(tip);
  if (!ShellAdd(owner, number, picture.Get(), wide_tip)) return 0;
  TrayIconObject object;
  object.window = owner;
  object.icon = std::move(picture);
  object.tip = std::move(wide_tip);
  state.icons.Put(number, std::move(object));
  LetShellRestartThrough(owner);
  return number == 0 ? 1 : number;
}

int AddTrayIconWhenShellIsReady(int number, std::intptr_t window, std::intptr_t icon, unsigned timeout_ms,
                                const std::string& tip) {
  state.shellWaitMs = timeout_ms;
  const DWORD start = GetTickCount();
  for (;;) {
    const int result = AddTrayIcon(number, window, icon, tip);
    if (result || !window || !icon) return result;
    if (!WaitForNextTry(start, timeout_ms)) return 0;
  }
}

void RemoveTrayIcon(int number) {
  const TrayIconObject* object = state.icons.Find(number);
  if (!object) return;
  ShellDelete(object->window, number);
  state.icons.Remove(number);  // its copy of the picture goes with it
}

void RemoveAllTrayIcons() {
  for (int number : state.icons.Numbers()) RemoveTrayIcon(number);
}

int SetTrayIconTip(int number, const std::wstring& tip) {
  TrayIconObject* object = state.icons.Find(number);
  if (!object) return 0;
  NOTIFYICONDATAW data = NotifyData(object->window, number);
  data.uFlags = NIF_TIP;
  PutText(data.szTip, tip);
  object->tip = tip;
  return Shell_NotifyIconW(NIM_MODIFY, &data) ? 1 : 0;
}

int SetTrayIconPicture(int number, std::intptr_t icon) {
  TrayIconObject* object = state.icons.Find(number);
  if (!object || !icon) return 0;
  ScopedIcon picture(CopyIcon(reinterpret_cast<HICON>(icon)));
  if (!picture) return 0;
  NOTIFYICONDATAW data = NotifyData(object->window, number);
  data.uFlags = NIF_ICON;
  data.hIcon = picture.Get();
  if (!Shell_NotifyIconW(NIM_MODIFY, &data)) return 0;
  object->icon = std::move(picture);
  return 1;
}

std::intptr_t TrayIconPicture(int number) {
  const TrayIconObject* object = state.icons.Find(number);
  return object ? reinterpret_cast<std::intptr_t>(object->icon.Get()) : 0;
}

int ShowTrayBalloon(int number, const std::string& title, const std::string& text, int kind) {
  return ShowTrayBalloon(number, WideFromText(title), WideFromText(text), kind);
}

int ShowTrayBalloon(int number, const std::wstring& title, const std::wstring& text, int kind) {
  TrayIconObject* object = state.icons.Find(number);
  if (!object) return 0;
  NOTIFYICONDATAW data = NotifyData(object->window, number);
  data.uFlags = NIF_INFO;
  PutText(data.szInfoTitle, title);
  // Wine's shell sizes a balloon some pixels narrower than it draws the text, and cuts its
  // last letters ("не найден"); two no-break spaces at the end, which no shell shows, take the cut.
  PutText(data.szInfo, text.empty() ? text : text + kBalloonTextEnd);
  data.uTimeout = TRAY_BALLOON_UP_MS;
  switch (kind) {
    case TRAY_BALLOON_INFO: data.dwInfoFlags = NIIF_INFO; break;
    case TRAY_BALLOON_WARNING: data.dwInfoFlags = NIIF_WARNING; break;
    case TRAY_BALLOON_ERROR: data.dwInfoFlags = NIIF_ERROR; break;
    default: data.dwInfoFlags = NIIF_NONE; break;
  }
  if (!Shell_NotifyIconW(NIM_MODIFY, &data)) return 0;
  object->balloonUp = true;
  object->balloonShown = GetTickCount();
  return 1;
}

bool TrayBalloonIsUp(int number) {
  TrayIconObject* object = state.icons.Find(number);
  if (!object || !object->balloonUp) return false;
  if (GetTickCount() - object->balloonShown >= TRAY_BALLOON_UP_MS) object->balloonUp = false;
  return object->balloonUp;
}

}  // namespace ekranix::runtime
