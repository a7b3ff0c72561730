#pragma once
// The application's process-wide state: plain globals, one instance each.

namespace ekranix::app {

// The program's one tray icon, on window 0.
constexpr int APP_TRAY_ICON = 1;

// The bold font, made at start-up; the settings window's key labels use it.
constexpr int BOLD_FONT = 1;
// 0 while the event loop runs; the Exit command sets it to 1.
extern int QuitRequested;

}  // namespace ekranix::app
