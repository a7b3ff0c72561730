#pragma once
// Numbered icons in the notification area. Each belongs to a window of the window layer;
// mouse actions on it arrive at that window as TRAY_CALLBACK_MESSAGE, which is re-posted as
// TRAY_EVENT_MESSAGE and becomes an EVENT_SYSTRAY event whose object number is the icon
// number and whose type is one of the TRAY_ values below (other mouse actions make none).
//
// When the shell restarts it broadcasts "TaskbarCreated": every icon is then added again,
// with the wait of the last AddTrayIconWhenShellIsReady (30 s before any). The message is let
// through to the icon's window, so that a copy run as administrator hears it too.
//
// An icon may carry a tooltip and show a balloon (a notification beside it). Texts are the
// program's text (Windows-1251), or UTF-16 where they name a path (any letter).
#include <cstdint>
#include <string>

namespace ekranix::runtime {

constexpr int TRAY_LEFT_CLICK = 0;
constexpr int TRAY_RIGHT_CLICK = 1;
constexpr int TRAY_LEFT_DOUBLE_CLICK = 2;
constexpr int TRAY_RIGHT_DOUBLE_CLICK = 3;

// The event type of a tray icon's mouse message (WM_LBUTTONUP...), -1 for one that makes
// no event (moves, presses, the middle button).
int TrayEventTypeOfMouseMessage(std::uint32_t mouse_message);

// Connects the tray messages to the window layer; after InitWindowLayer.
void InitTrayIcons();

// Adds an icon (an HICON) for the window (an HWND) under the number, or under a new number
// for -1. Non-zero on success (for -1 the new number), 0 when the window or icon is 0 or
// the shell refuses. An icon that the shell has for that window and number already (an
// earlier add that timed out in a busy shell, yet was done) counts as added. An icon that had the number is removed first. The icon is copied: the
// caller may free its own at any time; the copy goes with the tray icon.
// The tooltip (at most 63 characters are shown; "" for none) is kept with the icon.
int AddTrayIcon(int number, std::intptr_t window, std::intptr_t icon, const std::string& tip = "");
// The same, trying again every quarter second (and at once when a message from outside
// arrives, the shell's "TaskbarCreated" among them) for up to timeout_ms while the shell has
// no notification area yet: a program started at login may be up before the shell is.
// Sent messages are handled meanwhile; posted ones stay queued for the event wait.
int AddTrayIconWhenShellIsReady(int number, std::intptr_t window, std::intptr_t icon,
                                unsigned timeout_ms, const std::string& tip = "");
void RemoveTrayIcon(int number);
void RemoveAllTrayIcons();
// Changes the tooltip of icon `number` (kept for a shell restart too). Non-zero when the
// shell took it; 0 for a number without an icon.
int SetTrayIconTip(int number, const std::wstring& tip);
// Changes the picture of icon `number` to a copy of `icon` (an HICON; the caller keeps its
// own), kept for a shell restart too. Non-zero when the shell took it.
int SetTrayIconPicture(int number, std::intptr_t icon);
// The picture icon `number` shows (the module's own copy: valid until the next change or the
// icon's removal); 0 for a number without an icon.
std::intptr_t TrayIconPicture(int number);

// --- Balloons ---------------------------------------------------------------------------
// The picture beside a balloon's title.
constexpr int TRAY_BALLOON_INFO = 1, TRAY_BALLOON_WARNING = 2, TRAY_BALLOON_ERROR = 3;
// How long a balloon is asked to stay (Windows XP and Wine take it, 10 to 30 s; later
// Windows use the user's own setting and report the close), and how long it counts as up
// when the shell never says that it closed.
constexpr unsigned TRAY_BALLOON_UP_MS = 30000;

// Shows a balloon on icon `number`, replacing the one it showed before: title (at most 63
// characters), text (at most 253; two no-break spaces are put after it, which no shell shows:
// Wine's shell draws a balloon's line some pixels wider than it sizes the balloon, and would
// cut the last letters) and the picture of kind (any other value: none). Non-zero
// when the shell took it; 0 for a number without an icon or when the shell refuses.
int ShowTrayBalloon(int number, const std::string& title, const std::string& text, int kind);
int ShowTrayBalloon(int number, const std::wstring& title, const std::wstring& text, int kind);
// Whether the balloon last shown on icon `number` is still up: from ShowTrayBalloon until
// the shell reports it closed (timed out, clicked, dismissed) or, for a shell that reports
// nothing, TRAY_BALLOON_UP_MS later. false for a number without an icon.
bool TrayBalloonIsUp(int number);

}  // namespace ekranix::runtime
