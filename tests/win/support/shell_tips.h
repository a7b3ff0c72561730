#pragma once
// The tooltip windows that the shell shows for the notification area: an icon's tooltip
// and the balloon beside it. Both are tooltips_class32 windows of the shell's process, the
// balloon with the TTS_BALLOON style; WM_GETTEXT answers with the text a tip shows.
#include <windows.h>

#include <string>

namespace ekranix::testing {

// The first shown tip of another process with the balloon style as asked, and its text
// (when text is given); nullptr when none is up.
HWND FindShownShellTip(bool balloon, std::wstring* text = nullptr);

}  // namespace ekranix::testing
