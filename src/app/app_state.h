#pragma once
// What the application's modules share: the numbers of its one tray icon and its bold font,
// and the loop's quit request.

namespace ekranix::app {

// The program's one tray icon, on window 0.
constexpr int APP_TRAY_ICON = 1;

// The bold font, made at start-up; the settings window's key labels use it.
constexpr int BOLD_FONT = 1;

// The event loop runs until the Exit command asks it to end. The loop clears the request
// before it starts.
void ClearQuitRequest();
void RequestQuit();
bool QuitIsRequested();

}  // namespace ekranix::app
