#pragma once
// The two requesters, the message box and the folder browser. Both are modal for the whole
// program: while one is open, the calling thread's other windows are disabled, and they are
// enabled again when it closes. Windows only (requesters_win.cpp).
#include <cstdint>
#include <string>

#include "services/file_path.h"

namespace ekranix::runtime {

// The box with one of the system's button sets (flags as MessageBox takes them, for example
// 64 for the information icon and 16 for the stop icon, both with one OK button). Returns the
// button that closed it (1 for OK), as the system reports it.
int ShowMessage(const std::string& title, const std::string& text, std::uint32_t flags = 0);

// The shell's folder browser with the initial folder preselected. Returns the chosen folder
// ending in one backslash, or empty text when the user cancels, the choice is no file system
// folder or the shell has no browser. The folders are paths: any letter survives.
FilePath ChooseFolder(const std::string& title, const FilePath& initial_folder = FilePath());

// The foreground window (an HWND) when it belongs to this process, else 0.
std::intptr_t RequesterOwnerWindow();

// Disables every visible, enabled top-level window of the calling thread except the
// foreground window, and remembers them; the unlock enables again those the same thread
// disabled. Windows that were hidden or disabled already stay as they were.
void LockRequesterWindows();
void UnlockRequesterWindows();

}  // namespace ekranix::runtime
