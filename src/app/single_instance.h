#pragma once
// One running copy per user session. The first copy holds a named object for its whole
// run; a later start finds it, asks the running copy to show its settings window and ends,
// before it has made a window, an icon or a hotkey.
#include <cstdint>

namespace ekranix::app {

// Posted to window 0 by a second start: the running copy shows its settings window.
// Private to this program's window class, so a number of the WM_APP range is enough.
constexpr std::uint32_t SHOW_SETTINGS_MESSAGE = 0x8000 + 0x1401;  // WM_APP + 0x1401

// Creates the session's named object. True for the first copy; false when another copy of
// the program already runs in this session (its object exists).
bool TakeSingleInstance();

// Finds the running copy's window 0 (waiting up to about 1.5 s for one that is still
// starting), lets it come to the foreground, and posts SHOW_SETTINGS_MESSAGE to it. False
// when no such window turned up.
bool AskRunningCopyToShowSettings();

}  // namespace ekranix::app
