/*
 * Carries out the preference file operations with Win32 calls on handles passed around as
 * integers. An opened handle serves the size, read, seek and rewrite functions until it is closed.
 * Replacement works by name instead, with a handle of its own: it writes and flushes a temporary
 * file, closes it, then moves it over the target.
 */
#include "services/preference_file_io.h"

#include <windows.h>

#include <string>

namespace ekranix::runtime {

std::intptr_t OpenPreferenceFileHandle(const FilePath& file_name, PreferenceFileAccess access) {
  DWORD desired = GENERIC_READ | GENERIC_WRITE, disposition = OPEN_EXISTING;
  switch (access) {
    case PreferenceFileAccess::ExistingReadWrite: break;
    case PreferenceFileAccess::ExistingReadOnly: desired = GENERIC_READ; break;
    case PreferenceFileAccess::CreateNew: disposition = CREATE_NEW; break;
    case PreferenceFileAccess::CreateEmpty:
      desired = GENERIC_WRITE;
      disposition = CREATE_ALWAYS;
      break;
  }
  if (file_name.empty()) return 0;
  HANDLE file = CreateFileW(file_name.c_str(), desired, FILE_SHARE_READ, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, which is not zero, so it is turned into
  // the 0 that callers test for.
  return file == INVALID_HANDLE_VALUE ? 0 : reinterpret_cast<std::intptr_t>(file);
}

void ClosePreferenceFileHandle(std::intptr_t file) {
  if (file) CloseHandle(reinterpret_cast<HANDLE>(file));
}

std::int64_t PreferenceFileHandleSize(std::intptr_t file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(reinterpret_cast<HANDLE>(file), &size)) return -1;
  return size.QuadPart;
}

std::int64_t ReadPreferenceFileHandle(std::intptr_t file, void* buffer, std::size_t size) {
  std::int64_t total = 0;
  auto* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    // ReadFile takes a 32-bit count, so larger sizes go in pieces of at most 1 GiB: 2.5 GiB is
    // read as 1, 1 and 0.5.
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD read = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(file), bytes, chunk, &read, nullptr)) return -1;
    // A successful read of 0 bytes means the end of the file.
    if (read == 0) break;
    bytes += read;
    size -= read;
    total += read;
  }
  return total;
}

bool SeekPreferenceFileHandleToStart(std::intptr_t file) {
  LARGE_INTEGER start{};
  return SetFilePointerEx(reinterpret_cast<HANDLE>(file), start, nullptr, FILE_BEGIN) != FALSE;
}

bool RewritePreferenceFileHandle(std::intptr_t file, const void* bytes, std::size_t size) {
  HANDLE handle = reinterpret_cast<HANDLE>(file);
  if (!SeekPreferenceFileHandleToStart(file)) return false;
  const char* next = static_cast<const char*>(bytes);
  while (size > 0) {
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(handle, next, chunk, &written, nullptr) || written == 0) return false;
    next += written;
    size -= written;
  }
  // The cut falls at the current position, which the writes have left just after the last byte.
  return SetEndOfFile(handle) != FALSE;
}

bool ReplacePreferenceFile(const FilePath& file_name, const void* bytes, std::size_t size, bool only_when_missing) {
  if (file_name.empty()) return false;
  // One name per process: the main thread is the only writer of this process.
  const std::wstring temporary = file_name + L"." + std::to_wstring(GetCurrentProcessId()) + L".new";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool written = true;
  const char* next = static_cast<const char*>(bytes);
  while (written && size > 0) {
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD done = 0;
    written = WriteFile(file, next, chunk, &done, nullptr) && done != 0;
    next += done;
    size -= done;
  }
  written = written && FlushFileBuffers(file);
  // The file was opened without sharing, so it must be closed before it can be moved or deleted.
  CloseHandle(file);
  // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken, which is how
  // only_when_missing is kept.
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (only_when_missing ? 0 : MOVEFILE_REPLACE_EXISTING);
  if (written && MoveFileExW(temporary.c_str(), file_name.c_str(), flags)) return true;
  // Reached when the write, the flush or the move failed; the target has not been replaced.
  DeleteFileW(temporary.c_str());
  return false;
}

}  // namespace ekranix::runtime
