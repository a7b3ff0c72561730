// shotbench FOLDER COUNT VK [VK...]: times screenshots from the key press to the complete
// file. COUNT times: empties FOLDER, waits a moment, presses the keys through SendInput and
// waits (at most 20 s) until a file in FOLDER can be opened without sharing its writing,
// that is, until its writer has closed it; a hidden file is one still being written and
// an empty one a name claimed for a file not yet there: neither is taken. Prints one line per shot:
//   "milliseconds bytes name claim grab"
// where claim is the time from the press until the shot's name appeared (Ekranix claims it
// just before it copies the screen) and grab until its hidden temporary file appeared
// (made just after the copy), both "-" for a program that makes neither; or "timeout".
// Exit status 1 when any shot timed out.
//
// shotbench --during-write FOLDER COUNT VK [VK...]: the same, but each time the keys are
// pressed twice: the second press as soon as the first shot's temporary file is there, that
// is, while the first file is being written; the line is the second shot's.
//
// shotbench --burst FOLDER PRESSES GAP_MS VK [VK...]: presses the keys PRESSES times, GAP_MS
// apart, then waits for PRESSES complete files; prints "presses-ms last-file-ms" (from the
// first press to the last press, and to the last complete file). Exit status 1 on a timeout.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"
#include "window_events.h"

using ekranix::testing::PressKeys;

namespace {

constexpr double kTimeoutMs = 20000;
const std::wstring kTemporarySuffix = L".ekranix-part";

struct Entry {
  std::wstring name;
  bool hidden;
};

std::vector<Entry> Entries(const std::wstring& folder) {
  std::vector<Entry> entries;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      entries.push_back({found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0});
  while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

bool IsTemporary(const std::wstring& name) {
  return name.size() > kTemporarySuffix.size() &&
         name.compare(name.size() - kTemporarySuffix.size(), kTemporarySuffix.size(), kTemporarySuffix) == 0;
}

class Clock {
 public:
  Clock() {
    QueryPerformanceFrequency(&frequency_);
    QueryPerformanceCounter(&start_);
  }
  double Ms() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart - start_.QuadPart) / static_cast<double>(frequency_.QuadPart);
  }

 private:
  LARGE_INTEGER frequency_, start_;
};

// One shot's times, from its press.
struct ShotTimes {
  double claim = -1, grab = -1, complete = -1;
  unsigned long bytes = 0;
  std::wstring name;
};

// Watches FOLDER for the shot pressed at `clock`'s start: its name (a file not in `before`),
// its temporary file, and the name whole (opened without sharing writing, not hidden).
bool WatchShot(const std::wstring& folder, const std::set<std::wstring>& before, const Clock& clock, ShotTimes* times) {
  while (clock.Ms() < kTimeoutMs) {
    for (const Entry& entry : Entries(folder)) {
      if (before.count(entry.name)) continue;
      if (IsTemporary(entry.name)) {
        if (times->grab < 0) times->grab = clock.Ms();
        continue;
      }
      if (times->claim < 0) times->claim = clock.Ms();
      if (entry.hidden) continue;
      const HANDLE file = CreateFileW((folder + L"\\" + entry.name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
      if (file == INVALID_HANDLE_VALUE) continue;
      const DWORD bytes = GetFileSize(file, nullptr);
      if (bytes == 0) {  // the name the press claimed, before the whole file is moved onto it
        CloseHandle(file);
        continue;
      }
      times->complete = clock.Ms();
      times->bytes = bytes;
      times->name = entry.name;
      CloseHandle(file);
      return true;
    }
    // Closely while the press is handled, then in 1 ms steps.
    if (clock.Ms() > 200) Sleep(1);
  }
  return false;
}

void EmptyFolder(const std::wstring& folder) {
  for (const Entry& entry : Entries(folder)) DeleteFileW((folder + L"\\" + entry.name).c_str());
}

std::set<std::wstring> Names(const std::wstring& folder) {
  std::set<std::wstring> names;
  for (const Entry& entry : Entries(folder)) names.insert(entry.name);
  return names;
}

void PrintTimes(const ShotTimes& times) {
  char claim[32] = "-", grab[32] = "-";
  // A program that writes its file at once shows its name only whole: no claim to time.
  if (times.claim >= 0 && times.claim < times.complete) std::snprintf(claim, sizeof claim, "%.1f", times.claim);
  if (times.grab >= 0) std::snprintf(grab, sizeof grab, "%.1f", times.grab);
  std::printf("%.1f %lu %ls %s %s\n", times.complete, times.bytes, times.name.c_str(), claim, grab);
}

int Burst(const std::wstring& folder, int presses, int gap_ms, const std::vector<WORD>& keys) {
  EmptyFolder(folder);
  Sleep(700);
  const Clock clock;
  for (int i = 0; i < presses; ++i) {
    while (clock.Ms() < i * gap_ms) Sleep(1);
    PressKeys(keys);
  }
  const double pressed = clock.Ms();
  while (clock.Ms() < 60000) {
    int complete = 0;
    for (const Entry& entry : Entries(folder)) {
      if (entry.hidden || IsTemporary(entry.name)) continue;
      const HANDLE file = CreateFileW((folder + L"\\" + entry.name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
      if (file == INVALID_HANDLE_VALUE) continue;
      if (GetFileSize(file, nullptr) > 0) ++complete;
      CloseHandle(file);
    }
    if (complete >= presses) {
      std::printf("%.1f %.1f\n", pressed, clock.Ms());
      return 0;
    }
    Sleep(1);
  }
  std::printf("timeout\n");
  return 1;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  int first = 1;
  bool during_write = false;
  if (count > 1 && std::wstring(args[1]) == L"--burst") {
    if (count < 6) return 2;
    std::vector<WORD> keys;
    for (int i = 5; i < count; ++i) keys.push_back(static_cast<WORD>(_wtoi(args[i])));
    const int status = Burst(args[2], _wtoi(args[3]), _wtoi(args[4]), keys);
    std::fflush(stdout);
    return status;
  }
  if (count > 1 && std::wstring(args[1]) == L"--during-write") {
    during_write = true;
    first = 2;
  }
  if (count < first + 3) return 2;
  const std::wstring folder = args[first];
  const int shots = _wtoi(args[first + 1]);
  std::vector<WORD> keys;
  for (int i = first + 2; i < count; ++i) keys.push_back(static_cast<WORD>(_wtoi(args[i])));
  int status = 0;
  for (int shot = 0; shot < shots; ++shot) {
    EmptyFolder(folder);
    Sleep(700);
    bool done = true;
    if (during_write) {
      // The first shot as far as its temporary file: its picture is being written.
      const Clock clock;
      PressKeys(keys);
      bool writing = false;
      while (!writing && clock.Ms() < kTimeoutMs) {
        for (const Entry& entry : Entries(folder)) writing = writing || IsTemporary(entry.name);
      }
      done = writing;
    }
    ShotTimes times;
    if (done) {
      const std::set<std::wstring> before = Names(folder);
      const Clock clock;
      PressKeys(keys);
      done = WatchShot(folder, before, clock, &times);
    }
    if (done) {
      PrintTimes(times);
    } else {
      std::printf("timeout\n");
      status = 1;
    }
    std::fflush(stdout);
    // Both files whole before the folder is emptied for the next round.
    if (during_write) {
      const Clock settle;
      while (settle.Ms() < kTimeoutMs) {
        bool writing = false;
        for (const Entry& entry : Entries(folder)) writing = writing || IsTemporary(entry.name) || entry.hidden;
        if (!writing) break;
        Sleep(5);
      }
    }
  }
  return status;
}
