#pragma once
// What the Windows tests share: reaching the Unix side of Wine (xdotool, ImageMagick),
// waiting for messages with a time limit, and the paths the test run hands over.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace ekranix::testing {

// The value of an environment variable, "" when unset.
std::string EnvText(const char* name);

// A Unix path as Wine's Z: drive shows it to Windows programs.
std::wstring WinePathFromUnix(const std::string& unix_path);

// A Unix path for a file of this process's own on the Unix side, named by STEM: in the Wine
// session's own prefix folder, since the Windows process ids of sessions side by side
// coincide (a shared folder such as /tmp would let their files meet).
std::string UnixScratchPath(const std::string& stem);

// A program the build made (under EKRANIX_BINARY_DIR/helpers), as a Windows path.
std::wstring HelperProgramPath(const char* name);

// Runs a shell command, UTF-8 text, on the Unix side (sh -c) and waits for it; stdout is appended to
// *output when given. Returns its exit status, or -1 when it did not finish in time.
// Wine gives no waitable handle for a Unix process, so completion is seen through a file.
int RunUnixShell(const std::string& command, std::string* output = nullptr,
                 DWORD timeout_ms = 20000);

// Starts a Windows program with the given command line and does not wait for it: the
// process handle, which the caller closes; nullptr when it could not be started.
HANDLE StartWindowsProgram(const std::wstring& program, const std::wstring& arguments);

// Starts a Windows program with the given command line and waits for it to end.
// Returns its exit code, or -1 when it could not be started or did not end in time.
int RunWindowsProgram(const std::wstring& program, const std::wstring& arguments,
                      DWORD timeout_ms = 20000);

// Runs the tests of this test program that match filter (DISABLED_ ones included) alone in a
// new process of the same program, for state that is process-wide. True when at least one
// ran and all passed.
bool RunTestsInFreshProcess(const std::wstring& filter);

// The name of the item the folder browser's tree has selected, "" when it has none.
std::wstring FolderBrowserSelection(HWND dialog);
// Waits (up to a minute) until the folder browser has settled: with folder "", until its
// selection has stayed the same for a second; with a folder (no final backslash; a drive as
// "C:"), until that folder's item is selected. The browser goes down to its initial folder
// step by step, and Wine's at times stops short on a busy machine: the folder is then
// selected as a user would, whenever the selection has not moved for five seconds. False
// when that did not happen in time.
bool WaitForFolderBrowserSelection(HWND dialog, const std::wstring& folder);

// Dispatches this thread's messages until done() is true or the time is up; returns done().
bool PumpMessagesUntil(const std::function<bool()>& done, DWORD timeout_ms);

// The X window id and the screen rectangle of the first X window whose name is exactly
// name (xdotool search); false when there is none.
bool FindXWindow(const std::string& name, RECT* screen_rect);

// The whole content of a file, opened with read and write sharing so that a file the code
// under test holds open can still be read; "<missing>" when it cannot be opened.
std::string ReadFileBytes(const std::wstring& path);

// Makes the file (or empties it) and writes bytes into it; false unless all were written.
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);

// The names of the files (not of the folders) that a folder holds, in the order the system
// lists them; the folder's path may end in a backslash or not. Empty when there is no folder.
std::vector<std::wstring> FilesIn(const std::wstring& folder);

}  // namespace ekranix::testing
