// Processes: starting and ending programs, their threads, the libraries a program loads.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>

#include "driver.h"
#include "test_support.h"

namespace ekdriver {

// Waits for an opened process and prints its exit code; 1 when it did not end in time.
int WaitAndPrintExit(HANDLE process, DWORD timeout_ms) {
  // A timeout and a failed wait both give 1. The handle needs SYNCHRONIZE for the wait and a query
  // right for the exit code, and it stays the caller's to close.
  if (WaitForSingleObject(process, timeout_ms) != WAIT_OBJECT_0) return 1;
  DWORD code = 0;
  if (!GetExitCodeProcess(process, &code)) return 1;
  std::printf("%lu\n", static_cast<unsigned long>(code));
  return 0;
}

int Start(const Arguments& args) {
  if (args.empty()) return 2;
  std::wstring line;
  // Quotes each argument, so the arguments a.exe and x y become "a.exe" "x y" and a space does not
  // split one in two.
  for (const std::wstring& arg : args) line += (line.empty() ? L"\"" : L" \"") + arg + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into its command line, hence the pointer into a modifiable string.
  // The null environment hands the child the driver's own, which EnvStart relies on.
  if (!CreateProcessW(args[0].c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return 1;
  std::printf("%lu\n", static_cast<unsigned long>(process.dwProcessId));
  // Closing the handles does not end the program; it runs on, known to the caller by its printed
  // id.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}

int EnvStart(const Arguments& args) {
  if (args.size() < 3) return 2;
  // Changes the driver's own environment, which the child then inherits. The first two arguments
  // are used up here; the rest, at least a program name, go to Start.
  if (!SetEnvironmentVariableW(args[0].c_str(), args[1].c_str())) return 1;
  return Start(Arguments(args.begin() + 2, args.end()));
}

int Wait(const Arguments& args) {
  unsigned long long pid = 0, timeout = 0;
  if (args.size() != 2 || !ParseNumber(args[0], &pid) || !ParseNumber(args[1], &timeout)) return 2;
  const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return 1;
  const int result = WaitAndPrintExit(process, static_cast<DWORD>(timeout));
  CloseHandle(process);
  return result;
}

int Kill(const Arguments& args) {
  unsigned long long pid = 0;
  if (args.size() != 1 || !ParseNumber(args[0], &pid)) return 2;
  const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!process) return 1;
  // TerminateProcess only begins the ending, so up to 10 s are given for the process to be gone.
  // Its exit code becomes 1.
  const bool ended = TerminateProcess(process, 1) && WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended ? 0 : 1;
}

int Threads(const Arguments& args) {
  unsigned long long pid = 0;
  if (args.size() != 1 || !ParseNumber(args[0], &pid)) return 2;
  // A thread snapshot covers the whole system whatever id is passed, so the loop has to pick out
  // the threads by their owner.
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 1;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == pid) ++count;
  CloseHandle(snapshot);
  if (count == 0) return 1;
  std::printf("%d\n", count);
  return 0;
}

int Hold(const Arguments& args) {
  unsigned long long timeout = 0;
  if (args.size() != 1 || !ParseNumber(args[0], &timeout)) return 2;
  const HWND window = CreateWindowExW(0, L"Static", L"ekdriver hold", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
  if (!window) return 1;
  ekranix::testing::PumpMessagesUntil([] { return false; }, static_cast<DWORD>(timeout));  // for the whole time
  DestroyWindow(window);
  return 0;
}

// load NAME: loads the library by its bare name, as a program that trusts the search order
// does; prints the full name of what was loaded.
int Load(const Arguments& args) {
  if (args.size() != 1) return 2;
  const HMODULE library = LoadLibraryW(args[0].c_str());
  if (!library) return 1;
  wchar_t path[MAX_PATH] = {};
  // Asked before FreeLibrary, while the module handle is still valid.
  GetModuleFileNameW(library, path, MAX_PATH);
  std::printf("%s\n", Utf8(path).c_str());
  FreeLibrary(library);
  return 0;
}

}  // namespace ekdriver
