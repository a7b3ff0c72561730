#include "runtime/tray_icons.h"

#include <windows.h>
#include <shellapi.h>

#include "runtime/numbered_table.h"
#include "runtime/window_objects.h"

namespace ekranix::runtime {

namespace {

struct TrayIconObject {
  HWND window = nullptr;
  HICON icon = nullptr;  // the module's own copy, kept so the icon can be added again after a shell restart
};

constexpr DWORD kRetryMs = 250;

struct TrayState {
  NumberedTable<TrayIconObject> icons{65535};
  UINT taskbar_created = 0;
};
TrayState state;

NOTIFYICONDATAW NotifyData(HWND window, int number) {
  NOTIFYICONDATAW data{};
  // The first layout of the structure: every Windows from 7 on takes it.
  data.cbSize = NOTIFYICONDATAW_V1_SIZE;
  data.hWnd = window;
  data.uID = static_cast<UINT>(number);
  return data;
}

bool ShellAdd(HWND window, int number, HICON icon) {
  NOTIFYICONDATAW data = NotifyData(window, number);
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = TRAY_CALLBACK_MESSAGE;
  data.hIcon = icon;
  return Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
}

void ShellDelete(HWND window, int number) {
  NOTIFYICONDATAW data = NotifyData(window, number);
  Shell_NotifyIconW(NIM_DELETE, &data);
}

// The shell's broadcast reaches every top-level window: each adds its own icons again.
void AddIconsOfWindowAgain(HWND window) {
  for (int number : state.icons.Numbers()) {
    const TrayIconObject* object = state.icons.Find(number);
    if (object->window == window) ShellAdd(window, number, object->icon);
  }
}

std::intptr_t HandleTrayMessage(std::intptr_t window, std::uint32_t message, std::uintptr_t wparam,
                                std::intptr_t lparam) {
  if (message == TRAY_CALLBACK_MESSAGE) {
    PostMessageW(reinterpret_cast<HWND>(window), TRAY_EVENT_MESSAGE, wparam, lparam);
  } else if (message == TRAY_EVENT_MESSAGE) {
    const int type = TrayEventTypeOfMouseMessage(static_cast<std::uint32_t>(lparam));
    if (type >= 0)
      SetPendingEvent(EVENT_SYSTRAY, static_cast<int>(wparam), type);
    else
      ClearPendingEvent();
  } else if (message == state.taskbar_created && message != 0) {
    AddIconsOfWindowAgain(reinterpret_cast<HWND>(window));
  }
  return 0;
}

}  // namespace

void InitTrayIcons() {
  state.taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");
  SetTrayMessageHandler(HandleTrayMessage, state.taskbar_created);
}

int AddTrayIcon(int number, std::intptr_t window, std::intptr_t icon) {
  if (!window || !icon) return 0;
  if (number == -1) number = state.icons.FreeNumber();
  if (!state.icons.IsValidNumber(number)) return 0;
  RemoveTrayIcon(number);
  HWND owner = reinterpret_cast<HWND>(window);
  // A copy of its own: the caller's icon may be freed while the tray icon lives (image 1,
  // the tray icon's picture, is replaced by the first window shot), and a shell restart
  // needs the picture again.
  HICON picture = CopyIcon(reinterpret_cast<HICON>(icon));
  if (!picture) return 0;
  if (!ShellAdd(owner, number, picture)) {
    DestroyIcon(picture);
    return 0;
  }
  state.icons.Put(number, TrayIconObject{owner, picture});
  return number == 0 ? 1 : number;
}

int AddTrayIconWhenShellIsReady(int number, std::intptr_t window, std::intptr_t icon, unsigned timeout_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    const int result = AddTrayIcon(number, window, icon);
    if (result || !window || !icon) return result;
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeout_ms) return 0;
    const DWORD remaining = timeout_ms - elapsed;
    // Wakes early for a message from outside: the shell's "TaskbarCreated" among them, sent
    // or posted. Sent ones are handled here; posted ones stay queued for the event loop (a
    // late "TaskbarCreated" then only repeats an add that is already done).
    MsgWaitForMultipleObjects(0, nullptr, FALSE, remaining < kRetryMs ? remaining : kRetryMs,
                              QS_SENDMESSAGE | QS_POSTMESSAGE);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    GetQueueStatus(QS_ALLINPUT);  // what is queued now is no longer new: the next wait sleeps
  }
}

void RemoveTrayIcon(int number) {
  const TrayIconObject* object = state.icons.Find(number);
  if (!object) return;
  ShellDelete(object->window, number);
  const HICON picture = object->icon;
  state.icons.Remove(number);
  DestroyIcon(picture);
}

void RemoveAllTrayIcons() {
  for (int number : state.icons.Numbers()) RemoveTrayIcon(number);
}

}  // namespace ekranix::runtime
