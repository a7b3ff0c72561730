#include "services/open_file.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <share.h>
#include <stdlib.h>
#include <wchar.h>
#else
#include <sys/stat.h>
#endif

namespace ekranix::runtime {

namespace {

using FileName = FilePath;

struct OpenFileState {
  // The files open for writing and their names, so that a failed one can be deleted.
  struct OpenFile {
    std::FILE* file;
    FileName name;
  };
  std::vector<OpenFile> open;
  FileWriteError lastError = FILE_WRITE_OK;
  bool hidden = false;
};
thread_local OpenFileState thread_state;

// The cause the C library holds for the call that just failed. On Windows it keeps the
// system's own code beside errno, which tells more (a missing drive, a full disk).
FileWriteError ErrorOfFailedCall() {
#ifdef _WIN32
  if (_doserrno != 0) return FileWriteErrorOfWindowsCode(static_cast<unsigned long>(_doserrno));
#endif
  return errno != 0 ? FileWriteErrorOfErrno(errno) : FILE_WRITE_FAILED;
}

void ClearErrors() {
  errno = 0;
#ifdef _WIN32
  _doserrno = 0;
#endif
}

// Less than this left for the program on the file's disk, after a write failed, is a full
// disk: the failed write used up what there was.
constexpr unsigned long long kNearlyFullBytes = 64 * 1024;

// Whether the disk of a file has (nearly) no room left for this program, as the system
// reports it. A C library may lose a full disk's code on the way (Wine's sets EINVAL), while
// the disk still says so.
bool DiskOfFileIsFull(const FileName& path) {
  const std::size_t last = path.find_last_of(PathFromAscii("\\/"));
  const FileName folder = last == FileName::npos ? PathFromAscii(".") : path.substr(0, last + 1);
  const std::int64_t free_bytes = FreeBytesOnDisk(folder);
  return free_bytes >= 0 && static_cast<unsigned long long>(free_bytes) < kNearlyFullBytes;
}

void DeleteFileNamed(const FileName& name) {
#ifdef _WIN32
  _wremove(name.c_str());
#else
  std::remove(name.c_str());
#endif
}


}  // namespace

void SetNewFilesHidden(bool hidden) { thread_state.hidden = hidden; }

FileWriteError FileWriteErrorOfWindowsCode(unsigned long code) {
  switch (code) {
    case 0:
      return FILE_WRITE_OK;
    case 2:    // ERROR_FILE_NOT_FOUND
    case 3:    // ERROR_PATH_NOT_FOUND
    case 15:   // ERROR_INVALID_DRIVE
    case 21:   // ERROR_NOT_READY: a drive without its disk
    case 53:   // ERROR_BAD_NETPATH
    case 67:   // ERROR_BAD_NET_NAME
    case 123:  // ERROR_INVALID_NAME: a mistyped folder
    case 161:  // ERROR_BAD_PATHNAME
    case 267:  // ERROR_DIRECTORY
      return FILE_WRITE_MISSING_FOLDER;
    case 5:     // ERROR_ACCESS_DENIED (Controlled Folder Access too)
    case 19:    // ERROR_WRITE_PROTECT
    case 65:    // ERROR_NETWORK_ACCESS_DENIED
    case 225:   // ERROR_VIRUS_INFECTED
    case 1314:  // ERROR_PRIVILEGE_NOT_HELD
      return FILE_WRITE_ACCESS_DENIED;
    case 39:    // ERROR_HANDLE_DISK_FULL
    case 112:   // ERROR_DISK_FULL
    case 1295:  // ERROR_DISK_QUOTA_EXCEEDED
      return FILE_WRITE_DISK_FULL;
    default:
      return FILE_WRITE_FAILED;
  }
}

FileWriteError FileWriteErrorOfErrno(int error) {
  switch (error) {
    case 0:
      return FILE_WRITE_OK;
    case ENOENT:
    case ENOTDIR:
      return FILE_WRITE_MISSING_FOLDER;
    case EACCES:
    case EPERM:
#ifdef EROFS
    case EROFS:
#endif
      return FILE_WRITE_ACCESS_DENIED;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return FILE_WRITE_DISK_FULL;
    default:
      return FILE_WRITE_FAILED;
  }
}

std::FILE* OpenFileForWriting(const PathChar* path) {
  if (!path || !*path) {
    thread_state.lastError = FILE_WRITE_MISSING_FOLDER;
    return nullptr;
  }
  ClearErrors();
#ifdef _WIN32
  // By its UTF-16 name: the ANSI functions would read the name in the system's code page.
  FileName name = path;
  std::FILE* file = thread_state.hidden ? OpenHiddenFile(name.c_str()) : _wfsopen(name.c_str(), L"wb", _SH_DENYWR);
#else
  FileName name = path;
  std::FILE* file = std::fopen(path, "wb");
#endif
  if (!file) {
    thread_state.lastError = ErrorOfFailedCall();
    return nullptr;
  }
  thread_state.open.push_back({file, std::move(name)});
  thread_state.lastError = FILE_WRITE_OK;
  return file;
}

int CloseWrittenFile(std::FILE* file, bool written) {
  if (!file) return 0;
  FileName name;
#ifndef _WIN32
  // Only a file of its own is deleted, never a device (/dev/full) that was written to.
  struct stat about {};
  const bool regular = fstat(fileno(file), &about) == 0 && S_ISREG(about.st_mode);
#else
  const bool regular = true;  // a device name (NUL) cannot be deleted
#endif
  for (auto it = thread_state.open.begin(); it != thread_state.open.end(); ++it) {
    if (it->file != file) continue;
    name = std::move(it->name);
    thread_state.open.erase(it);
    break;
  }
  // What made the writer stop is still in errno: the close after it may not say it again.
  FileWriteError error = written ? FILE_WRITE_OK : ErrorOfFailedCall();
  if (written) ClearErrors();
  if (std::fclose(file) != 0 && error == FILE_WRITE_OK) error = ErrorOfFailedCall();
  if (error == FILE_WRITE_OK && !written) error = FILE_WRITE_FAILED;
  if (error == FILE_WRITE_FAILED && regular && !name.empty() && DiskOfFileIsFull(name)) error = FILE_WRITE_DISK_FULL;
  thread_state.lastError = error;
  if (error == FILE_WRITE_OK) return 1;
  if (regular && !name.empty()) DeleteFileNamed(name);
  return 0;
}

FileWriteError LastFileWriteError() { return thread_state.lastError; }

void ClearFileWriteError() { thread_state.lastError = FILE_WRITE_OK; }

}  // namespace ekranix::runtime
