/*
 * Gives the Windows tests their ways out of the process: Unix commands, Windows programs, files,
 * and waits with a limit. Unix commands report back through files in a scratch folder, because
 * there is no process handle to wait on, and the X window search is built on them. Windows
 * programs are waited for by handle, which also serves to run selected tests again in a fresh
 * process. The waits either poll with short sleeps or dispatch messages, and only the latter keeps
 * this thread's windows alive meanwhile.
 */
#include "test_support.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "services/scoped_win.h"

namespace ekranix::testing {

std::string EnvText(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::wstring WinePathFromUnix(const std::string& unix_path) {
  std::wstring path = L"Z:";
  // "/tmp/a.png" becomes "Z:\tmp\a.png". The step through unsigned char keeps bytes above 127 from
  // being sign-extended.
  for (char c : unix_path) path += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
  return path;
}

std::string UnixScratchPath(const std::string& stem) {
  const std::string prefix = EnvText("WINEPREFIX");
  const std::string folder = prefix.empty() ? std::string("/tmp") : prefix;
  return folder + "/ekranix-" + stem + "-" + std::to_string(GetCurrentProcessId());
}

std::wstring HelperProgramPath(const char* name) {
  return WinePathFromUnix(EnvText("EKRANIX_BINARY_DIR") + "/helpers/" + name);
}

namespace {

std::string ReadWholeFile(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::wstring WideFromUtf8(const std::string& text) {
  // The first call only measures. The length is passed explicitly, so no terminating null is
  // counted or converted.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
  return wide;
}

// Quotes one argument so that the Windows command-line rules give it back unchanged.
std::string WindowsQuoted(const std::string& text) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote: a\b keeps its single one, while one backslash
    // and a quote become three backslashes and a quote.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // Backslashes at the end come before the closing quote, so they are doubled to keep it a closing
  // quote.
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

}  // namespace

int RunUnixShell(const std::string& command, std::string* output, DWORD timeout_ms) {
  static int serial = 0;
  // The serial number keeps the files of successive calls in this process apart.
  const std::string base = UnixScratchPath("unix") + "-" + std::to_string(++serial);
  const std::string out_file = base + ".out", status_file = base + ".status";
  // The parentheses keep an "exit" inside the command from skipping the status line. The status is
  // written under a temporary name and then renamed, so the polling loop cannot find the file
  // before its content is complete.
  const std::string script = "(" + command + ") >'" + out_file + "' 2>&1; echo $? >'" + status_file + ".tmp'; mv '" +
                             status_file + ".tmp' '" + status_file + "'";
  std::wstring line = L"Z:\\bin\\sh -c " + WideFromUtf8(WindowsQuoted(script));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return -1;
  // Wine starts a Unix program without a Windows process: what it leaves in the process
  // information names no handle of ours (hThread can hold a stray stack value). Closing it
  // could close one of this process's own handles, its standard output among them, so
  // nothing is closed here.
  const std::wstring status_path = WinePathFromUnix(status_file), out_path = WinePathFromUnix(out_file);
  const DWORD start = GetTickCount();
  int status = -1;
  // Unsigned subtraction stays right when the tick count wraps round to zero.
  while (GetTickCount() - start < timeout_ms) {
    if (GetFileAttributesW(status_path.c_str()) != INVALID_FILE_ATTRIBUTES) {
      status = std::atoi(ReadWholeFile(status_path).c_str());
      break;
    }
    Sleep(10);
  }
  // After a timeout this still hands over what was written so far; the command itself is not
  // stopped.
  if (output) *output += ReadWholeFile(out_path);
  DeleteFileW(status_path.c_str());
  DeleteFileW(out_path.c_str());
  return status;
}

HANDLE StartWindowsProgram(const std::wstring& program, const std::wstring& arguments) {
  // The program's quoted path comes first because a program expects its own name there. The
  // arguments go in unchanged, so the caller quotes them. CreateProcessW may write to this buffer,
  // hence a string of our own.
  std::wstring line = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return nullptr;
  CloseHandle(process.hThread);
  return process.hProcess;
}

int RunWindowsProgram(const std::wstring& program, const std::wstring& arguments, DWORD timeout_ms) {
  const HANDLE process = StartWindowsProgram(program, arguments);
  if (!process) return -1;
  int result = -1;
  if (WaitForSingleObject(process, timeout_ms) == WAIT_OBJECT_0) {
    DWORD code = 0;
    if (GetExitCodeProcess(process, &code)) result = static_cast<int>(code);
  } else {
    // A program that overruns its time is ended, so it does not live on into later tests.
    TerminateProcess(process, 1);
  }
  CloseHandle(process);
  return result;
}

bool RunTestsInFreshProcess(const std::wstring& filter) {
  wchar_t self[MAX_PATH] = L"", folder[MAX_PATH] = L"";
  if (!GetModuleFileNameW(nullptr, self, MAX_PATH) || !GetTempPathW(MAX_PATH, folder)) return false;
  const std::wstring report = std::wstring(folder) + L"ekranix-fresh-" + std::to_wstring(GetCurrentProcessId()) + L".xml";
  const int code = RunWindowsProgram(
      self, L"--gtest_also_run_disabled_tests --gtest_filter=" + filter + L" --gtest_output=xml:" + report, 120000);
  // Without a report this is "<missing>", in which neither attribute is found, so the result is
  // false.
  const std::string xml = ReadFileBytes(report);
  DeleteFileW(report.c_str());
  // The report's first element is the whole run: <testsuites tests="N" failures="F" ...
  const std::size_t tests = xml.find(" tests=\""), failures = xml.find(" failures=\"");
  if (code != 0 || tests == std::string::npos || failures == std::string::npos) return false;
  // 8 and 11 are the lengths of the two search strings, so atoi starts at the digit: tests="3"
  // failures="0" passes. The count matters because a filter that matches nothing can also end with
  // code 0.
  return std::atoi(xml.c_str() + tests + 8) >= 1 && std::atoi(xml.c_str() + failures + 11) == 0;
}

std::wstring FolderBrowserSelection(HWND dialog) {
  HWND tree = FindWindowExW(dialog, nullptr, L"SysTreeView32", nullptr);
  // The resizable dialog keeps its tree inside a child of its own.
  for (HWND child = FindWindowExW(dialog, nullptr, nullptr, nullptr); child && !tree;
       child = FindWindowExW(dialog, child, nullptr, nullptr))
    tree = FindWindowExW(child, nullptr, L"SysTreeView32", nullptr);
  if (!tree) return L"";
  const auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (!item) return L"";
  wchar_t text[MAX_PATH] = L"";
  TVITEMW data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = MAX_PATH;
  // The structure and its text buffer are passed as plain pointers, so the dialog must belong to
  // this process.
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  return text;
}

bool WaitForFolderBrowserSelection(HWND dialog, const std::wstring& folder) {
  // A drive root ("C:") is shown under a name of the system's that holds "C:".
  const bool drive = folder.size() == 2 && folder[1] == L':';
  const std::size_t slash = folder.rfind(L'\\');
  // Only the last part is compared, as the tree shows it: "C:\data\in" waits for "in". An empty
  // name stands for "any selection that has settled".
  const std::wstring name = drive ? folder : slash == std::wstring::npos ? L"" : folder.substr(slash + 1);
  const auto reached = [&](const std::wstring& shown) {
    return drive ? shown.find(name) != std::wstring::npos : shown == name;
  };
  std::wstring last = FolderBrowserSelection(dialog);
  int unchanged = 0;
  // Under a full load Wine's browser takes many seconds to fill its tree: a minute at most.
  for (int i = 1; i <= 1200; ++i) {
    Sleep(50);
    const std::wstring now = FolderBrowserSelection(dialog);
    // An empty selection resets the count, so a tree still without one never counts as settled.
    unchanged = now == last && !now.empty() ? unchanged + 1 : 0;
    last = now;
    // Twenty equal looks, 50 ms apart, make the second of rest.
    if (name.empty() ? unchanged >= 20 : reached(now)) return true;
    // A hundred equal looks are five seconds; the remainder test repeats the request after each
    // further five.
    if (!name.empty() && unchanged > 0 && unchanged % 100 == 0) {
      const std::wstring path = drive ? folder + L"\\" : folder;
      // TRUE says that the LPARAM is a path string and not an item list. A drive gets its
      // backslash because "C:" alone means the current folder on that drive.
      SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
    }
  }
  return false;
}

bool PumpMessagesUntil(const std::function<bool()>& done, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  // The condition is tested before the time, so it gets a look even with a timeout of 0 and once
  // more after the last messages.
  while (!done()) {
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeout_ms) return false;
    // Wakes at least every 50 ms, so a condition that changes without a message is noticed too.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeout_ms - elapsed < 50 ? timeout_ms - elapsed : 50, QS_ALLINPUT);
    MSG message;
    // The queue is emptied completely, because the wait above does not wake for messages that an
    // earlier look has already seen.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

bool FindXWindow(const std::string& name, RECT* screen_rect) {
  std::string text;
  // The name is placed inside a regular expression and single quotes, so it must hold no
  // characters special to either. When no id is found, the test in brackets makes the exit status
  // nonzero.
  const std::string command = "id=$(xdotool search --name '^" + name +
                              "$' | head -n1); [ -n \"$id\" ] && xdotool getwindowgeometry --shell $id";
  if (RunUnixShell(command, &text) != 0) return false;
  long x = 0, y = 0, width = 0, height = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Reads lines such as WIDTH=200; lines without "=" are passed over, as are unknown keys.
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const long value = std::atol(line.c_str() + equals + 1);
    if (key == "X") x = value;
    if (key == "Y") y = value;
    if (key == "WIDTH") width = value;
    if (key == "HEIGHT") height = value;
  }
  if (width <= 0 || height <= 0) return false;
  if (screen_rect) *screen_rect = RECT{x, y, x + width, y + height};
  return true;
}

std::string ReadFileBytes(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool all = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                   written == bytes.size();
  // CloseHandle stands first so that the file is closed even when the write fell short.
  return CloseHandle(file) && all;
}

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  const bool ends_in_separator = !folder.empty() && (folder.back() == L'\\' || folder.back() == L'/');
  WIN32_FIND_DATAW found;
  const runtime::ScopedFileSearch search(
      FindFirstFileW((folder + (ends_in_separator ? L"*" : L"\\*")).c_str(), &found));
  if (!search) return names;
  // FindFirstFileW has already delivered the first entry, so it is handled before asking for the
  // next. The entries "." and ".." are folders and drop out with the others.
  do
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  while (FindNextFileW(search.Get(), &found));
  return names;
}

}  // namespace ekranix::testing
