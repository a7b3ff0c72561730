// shotbench FOLDER COUNT VK [VK...]: times screenshots from the key press to the complete
// file. COUNT times: empties FOLDER, waits a moment, presses the keys through SendInput and
// waits (1 ms steps, at most 20 s) until a file in FOLDER can be opened without sharing its
// writing, that is, until its writer has closed it. Prints one line per shot:
// "milliseconds bytes name", or "timeout". Exit status 1 when any shot timed out.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "test_support.h"
#include "window_events.h"

using ekranix::testing::FilesIn;
using ekranix::testing::PressKeys;

int main() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (count < 4) return 2;
  const std::wstring folder = args[1];
  const int shots = _wtoi(args[2]);
  std::vector<WORD> keys;
  for (int i = 3; i < count; ++i) keys.push_back(static_cast<WORD>(_wtoi(args[i])));
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  int status = 0;
  for (int shot = 0; shot < shots; ++shot) {
    for (const std::wstring& name : FilesIn(folder)) DeleteFileW((folder + L"\\" + name).c_str());
    Sleep(700);
    LARGE_INTEGER start, now;
    QueryPerformanceCounter(&start);
    PressKeys(keys);
    bool done = false;
    while (!done) {
      QueryPerformanceCounter(&now);
      const double ms = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / frequency.QuadPart;
      if (ms > 20000) break;
      for (const std::wstring& name : FilesIn(folder)) {
        HANDLE file = CreateFileW((folder + L"\\" + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        QueryPerformanceCounter(&now);
        const DWORD size = GetFileSize(file, nullptr);
        CloseHandle(file);
        std::printf("%.1f %lu %ls\n",
                    1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / frequency.QuadPart,
                    static_cast<unsigned long>(size), name.c_str());
        done = true;
        break;
      }
      if (!done) Sleep(1);
    }
    if (!done) {
      std::printf("timeout\n");
      status = 1;
    }
    std::fflush(stdout);
  }
  return status;
}
