// record_start: writes the working directory it was started with (UTF-16, no terminator)
// into the file named like the program with ".started" appended, then ends. A test starts
// it through the shell to see how the shell started it.
#include <windows.h>

#include <string>

int main() {
  wchar_t module[MAX_PATH] = {};
  if (!GetModuleFileNameW(nullptr, module, MAX_PATH)) return 1;
  wchar_t directory[MAX_PATH] = {};
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, directory);
  const std::wstring record = std::wstring(module) + L".started";
  HANDLE file = CreateFileW(record.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, directory, length * sizeof(wchar_t), &written, nullptr);
  CloseHandle(file);
  return 0;
}
