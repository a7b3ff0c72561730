#pragma once
// One running copy per user session. The first copy holds a named object for its whole
// run; a later start finds it, asks the running copy to show its settings window and ends,
// before it has made a window, an icon or a hotkey. A running copy that does not answer is
// told to the user (RUNNING_COPY_SILENT_MESSAGE), and that start ends with exit code 1.
#include <cstdint>

namespace ekranix::app {

// Sent to window 0 by a second start: the running copy shows its settings window and
// answers SHOW_SETTINGS_ANSWER. Private to this program's window class, so a number of the
// WM_APP range is enough.
constexpr std::uint32_t SHOW_SETTINGS_MESSAGE = 0x8000 + 0x1401;  // WM_APP + 0x1401
constexpr std::intptr_t SHOW_SETTINGS_ANSWER = 0x454B;           // "EK"

// What a second start says when the running copy gives no answer: Ekranix is already
// running but does not answer.
constexpr const char* RUNNING_COPY_SILENT_MESSAGE = "Ekranix уже запущен, но не отвечает";

// What the creation of the session's named object tells (portable: the decision alone).
enum class InstanceFound {
  First,         // this copy made the object
  AnotherRuns,   // it existed already, or another copy made it with rights this one lacks
  Unknown,       // no object and no telling why: the copy runs
};
// created: the call gave a handle; error: GetLastError right after it (ERROR_ALREADY_EXISTS
// 183, ERROR_ACCESS_DENIED 5: an elevated copy made the object).
InstanceFound InstanceFromCreateResult(bool created, std::uint32_t error);

// Creates the session's named object. True for the first copy (and when there is no
// telling); false when another copy of the program already runs in this session.
bool TakeSingleInstance();

// Finds the running copy's window 0 (waiting up to about 1.5 s for one that is still
// starting), lets it come to the foreground, and asks it to show its settings window, waiting
// a few seconds for the answer. False when no window turned up or none answered in time.
bool AskRunningCopyToShowSettings();

// For the first copy's window 0 (an HWND): the second start's message gets through to it
// when this copy runs elevated and the second one does not.
void LetSecondStartsThrough(std::intptr_t window);

}  // namespace ekranix::app
