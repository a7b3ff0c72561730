#pragma once
// The notification area from a test's side: a tray icon's owner as the program has one, what
// the shell holds, a stand-in for the shell's tray window, and the tooltip windows that the shell shows for
// the notification area (an icon's tooltip and the balloon beside it: both are
// tooltips_class32 windows of the shell's process, the balloon with the TTS_BALLOON style;
// WM_GETTEXT answers with the text a tip shows).
#include <windows.h>

#include <cstdint>
#include <string>

namespace ekranix::testing {

// The program's tray picture, the camera icon, caught as image 1 (the image layer must be
// started); its icon handle, 0 when that failed.
std::intptr_t CatchTrayPicture();

// What a tray icon test stands on: the window, tray icon and image layers started, an
// invisible window object 0 titled `title` to own the icons, and the tray picture as image
// 1. A member is 0 where it could not be made. CloseTrayIconOwner takes every tray icon out
// of the notification area and closes every window object.
struct TrayIconOwner {
  HWND window = nullptr;
  std::intptr_t icon = 0;
};
TrayIconOwner OpenTrayIconOwner(const char* title);
void CloseTrayIconOwner();

// Whether the notification area shows icon `number` of window `owner`: changing an icon that
// is not there fails (any_icon is the picture it is changed to).
bool TrayIconIsShown(HWND owner, int number, HICON any_icon);
// Takes icon `number` of `owner` out of the notification area behind the tray module's back,
// as a shell restart does; false when the shell refused.
bool DropTrayIconFromShell(HWND owner, int number);

// A stand-in for the shell's tray window while it lives, made in front of the tray window
// that was there (the shell library hands each request to the first window of class
// Shell_TrayWnd, as WM_COPYDATA with the NIM_ code in dwData). It refuses the first
// `refuse_first` requests (all of them when -1) and hands each other one on to the tray
// window behind it, answering with that window's answer; an add that is handed on is
// answered with a refusal all the same when `refuse_adds` (a busy shell whose add timed
// out, although it made the icon). One at a time in a process.
class StandInTray {
 public:
  StandInTray(int refuse_first, bool refuse_adds);
  StandInTray(const StandInTray&) = delete;
  StandInTray& operator=(const StandInTray&) = delete;
  ~StandInTray();
  // It is the window the shell library finds and, where it hands requests on, there is a
  // tray window behind it.
  bool InFront() const;
  int requests() const { return requests_; }  // every request it got
  int adds() const { return adds_; }          // the NIM_ADD requests among them
  int refused() const { return refused_; }    // those it did not hand on

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  int refuse_first_;
  bool refuse_adds_;
  HWND behind_ = nullptr;
  HWND window_ = nullptr;
  int requests_ = 0;
  int adds_ = 0;
  int refused_ = 0;
};

// The first shown tip of another process with the balloon style as asked, and its text
// (when text is given); nullptr when none is up.
HWND FindShownShellTip(bool balloon, std::wstring* text = nullptr);

}  // namespace ekranix::testing
