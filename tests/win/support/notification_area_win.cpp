/*
 * Lets tests look at the notification area from outside the runtime's tray layer. Some calls
 * question or change the shell's own icon records through Shell_NotifyIconW, while StandInTray
 * puts a window of the tray's class in front of the real one and counts, refuses or passes on the
 * requests sent there. An owner window has to be opened before icons can belong to it, and closing
 * removes the icons before the windows they hang on. A separate search walks the top-level windows
 * for a tip of another process.
 */
#include "notification_area.h"

#include <commctrl.h>
#include <shellapi.h>

#include "embedded_icons.h"
#include "imaging/image_objects.h"
#include "windowing/tray_icons.h"
#include "windowing/window_objects.h"

namespace ekranix::testing {

namespace {

struct TipSearch {
  bool balloon;
  HWND found;
  std::wstring text;
};

BOOL CALLBACK CheckWindow(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<TipSearch*>(data);
  wchar_t class_name[64] = {};
  GetClassNameW(window, class_name, 64);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // These style bits mean something else in other window classes, so the value counts only
  // together with the class check below.
  const bool is_balloon = (GetWindowLongW(window, GWL_STYLE) & TTS_BALLOON) != 0;
  if (process == GetCurrentProcessId() || lstrcmpiW(class_name, TOOLTIPS_CLASSW) != 0 || !IsWindowVisible(window) ||
      is_balloon != search->balloon)
    return TRUE;
  wchar_t text[512] = {};
  DWORD_PTR copied = 0;
  // The system carries the WM_GETTEXT buffer across processes, so a local array works here; the
  // timeout keeps a hung owner from blocking the test.
  if (!SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                           &copied) ||
      !text[0])
    return TRUE;  // a tip with nothing to show is not up
  search->found = window;
  search->text = text;
  return FALSE;
}

constexpr wchar_t kTrayClass[] = L"Shell_TrayWnd";

// The shell's record of icon `number` of `owner`, naming nothing else.
NOTIFYICONDATAW IconData(HWND owner, int number) {
  NOTIFYICONDATAW data{};
  data.cbSize = NOTIFYICONDATAW_V1_SIZE;
  data.hWnd = owner;
  data.uID = static_cast<UINT>(number);
  return data;
}

}  // namespace

std::intptr_t CatchTrayPicture() {
  return imaging::CatchIconImage(1, resources::kCameraIcon.data, resources::kCameraIcon.size);
}

TrayIconOwner OpenTrayIconOwner(const char* title) {
  runtime::InitWindowLayer();
  runtime::InitTrayIcons();
  imaging::InitImageObjects();
  TrayIconOwner owner;
  owner.window =
      reinterpret_cast<HWND>(runtime::OpenWindowObject(0, 0, 0, 200, 100, title, runtime::WINDOW_INVISIBLE));
  owner.icon = CatchTrayPicture();
  return owner;
}

void CloseTrayIconOwner() {
  runtime::RemoveAllTrayIcons();
  runtime::CloseAllWindowObjects();
}

// NIM_MODIFY fails for an icon the shell does not hold, so its success is the answer. A shown icon
// has its picture replaced by any_icon on the way.
bool TrayIconIsShown(HWND owner, int number, HICON any_icon) {
  NOTIFYICONDATAW data = IconData(owner, number);
  data.uFlags = NIF_ICON;
  data.hIcon = any_icon;
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

bool DropTrayIconFromShell(HWND owner, int number) {
  NOTIFYICONDATAW data = IconData(owner, number);
  return Shell_NotifyIconW(NIM_DELETE, &data) != FALSE;
}

// behind_ is looked up before this object's own window exists; later the search could find that
// window instead.
StandInTray::StandInTray(int refuse_first, bool refuse_adds)
    : refuse_first_(refuse_first), refuse_adds_(refuse_adds), behind_(FindWindowW(kTrayClass, nullptr)) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = Procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kTrayClass;
  RegisterClassW(&window_class);
  window_ = CreateWindowExW(0, kTrayClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, window_class.hInstance, this);
}

StandInTray::~StandInTray() {
  // The window goes first, because a class cannot be unregistered while a window of it exists.
  if (window_) DestroyWindow(window_);
  UnregisterClassW(kTrayClass, GetModuleHandleW(nullptr));
}

// With a negative refuse_first_ nothing is passed on, so no real tray is needed behind.
bool StandInTray::InFront() const {
  return window_ && FindWindowW(kTrayClass, nullptr) == window_ && (refuse_first_ < 0 || behind_);
}

LRESULT CALLBACK StandInTray::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<StandInTray*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message != WM_COPYDATA || !self) return DefWindowProcW(window, message, wparam, lparam);
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
  const bool add = data && data->dwData == NIM_ADD;
  ++self->requests_;
  if (add) ++self->adds_;
  // With refuse_first_ 2, requests 1 and 2 get FALSE and the third goes on to the tray behind;
  // with -1 each one is refused.
  if (self->refuse_first_ < 0 || self->refused_ < self->refuse_first_) {
    ++self->refused_;
    return FALSE;
  }
  DWORD_PTR answer = FALSE;
  if (data && self->behind_)
    SendMessageTimeoutW(self->behind_, WM_COPYDATA, wparam, lparam, SMTO_ABORTIFHUNG, 10000, &answer);
  // An add refused here has already reached the tray behind: only the answer to the sender
  // changes.
  return add && self->refuse_adds_ ? FALSE : static_cast<LRESULT>(answer);
}

HWND FindShownShellTip(bool balloon, std::wstring* text) {
  TipSearch search{balloon, nullptr, L""};
  EnumWindows(CheckWindow, reinterpret_cast<LPARAM>(&search));
  if (text) *text = search.text;
  return search.found;
}

}  // namespace ekranix::testing
