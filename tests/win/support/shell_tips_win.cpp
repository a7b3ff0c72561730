/*
 * Finds a tooltip or balloon that another process shows, by walking the top-level windows and
 * keeping the first that passes every check. The search record travels through the enumeration as
 * its LPARAM and brings back both window and text.
 */
#include "shell_tips.h"

#include <commctrl.h>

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
  const bool is_balloon = (GetWindowLongW(window, GWL_STYLE) & TTS_BALLOON) != 0;
  if (process == GetCurrentProcessId() || lstrcmpiW(class_name, TOOLTIPS_CLASSW) != 0 || !IsWindowVisible(window) ||
      is_balloon != search->balloon)
    return TRUE;
  wchar_t text[512] = {};
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                           &copied) ||
      !text[0])
    return TRUE;  // a tip with nothing to show is not up
  search->found = window;
  search->text = text;
  // FALSE ends the enumeration, so the topmost match wins.
  return FALSE;
}

}  // namespace

HWND FindShownShellTip(bool balloon, std::wstring* text) {
  TipSearch search{balloon, nullptr, L""};
  EnumWindows(CheckWindow, reinterpret_cast<LPARAM>(&search));
  // Written even when nothing was found, so a caller's old text is replaced by an empty string.
  if (text) *text = search.text;
  return search.found;
}

}  // namespace ekranix::testing
