// The POSIX body of the preference file access, used by the host build (its tests and
// fuzzers run on real files). POSIX has no sharing modes: the file is simply opened.
#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "services/preference_file_io.h"

namespace ekranix::runtime {

// Handles are the descriptor plus one, so that 0 stays "none".
std::intptr_t OpenPreferenceFileHandle(const FilePath& file_name, PreferenceFileAccess access) {
  int flags = O_RDWR;
  switch (access) {
    case PreferenceFileAccess::ExistingReadWrite: break;
    case PreferenceFileAccess::ExistingReadOnly: flags = O_RDONLY; break;
    // O_EXCL makes the open fail when the name is taken, so a file already there is never opened
    // or emptied.
    case PreferenceFileAccess::CreateNew: flags = O_RDWR | O_CREAT | O_EXCL; break;
    case PreferenceFileAccess::CreateEmpty: flags = O_WRONLY | O_CREAT | O_TRUNC; break;
  }
  if (file_name.empty()) return 0;
  const int descriptor = open(file_name.c_str(), flags | O_CLOEXEC, 0666);
  if (descriptor < 0) return 0;
  struct stat status {};
  // A directory can be opened with O_RDONLY, so it is ruled out here and counts as no file.
  if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
    close(descriptor);
    return 0;
  }
  return static_cast<std::intptr_t>(descriptor) + 1;
}

void ClosePreferenceFileHandle(std::intptr_t file) {
  if (file) close(static_cast<int>(file - 1));
}

std::int64_t PreferenceFileHandleSize(std::intptr_t file) {
  struct stat status {};
  // A handle of 0 becomes descriptor -1, on which fstat fails, so the result is -1.
  if (fstat(static_cast<int>(file - 1), &status) != 0) return -1;
  return static_cast<std::int64_t>(status.st_size);
}

std::int64_t ReadPreferenceFileHandle(std::intptr_t file, void* buffer, std::size_t size) {
  std::int64_t total = 0;
  auto* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    // One read may return less than asked, so the loop goes on until size is used up or read gives
    // 0. With size 10 and 6 bytes left, it gets 6, then 0, and returns 6.
    const ssize_t got = read(static_cast<int>(file - 1), bytes, size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    bytes += got;
    size -= static_cast<std::size_t>(got);
    total += got;
  }
  return total;
}

bool SeekPreferenceFileHandleToStart(std::intptr_t file) {
  return lseek(static_cast<int>(file - 1), 0, SEEK_SET) == 0;
}

bool RewritePreferenceFileHandle(std::intptr_t file, const void* bytes, std::size_t size) {
  const int descriptor = static_cast<int>(file - 1);
  if (!SeekPreferenceFileHandleToStart(file)) return false;
  const char* next = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t written = write(descriptor, next, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    next += written;
    size -= static_cast<std::size_t>(written);
  }
  // The distance next has moved is the full length written, since size has been counted down to 0.
  // Writing 4 bytes over a 10-byte file cuts it at 4; a size of 0 empties it.
  return ftruncate(descriptor, static_cast<off_t>(next - static_cast<const char*>(bytes))) == 0;
}

bool ReplacePreferenceFile(const FilePath& file_name, const void* bytes, std::size_t size, bool only_when_missing) {
  if (file_name.empty()) return false;
  // The process id keeps two processes from writing the same temporary file. Keeping the folder
  // keeps both names on one file system, which link and rename require.
  const std::string temporary = file_name + "." + std::to_string(getpid()) + ".new";
  const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) return false;
  bool written = true;
  const char* next = static_cast<const char*>(bytes);
  while (written && size > 0) {
    const ssize_t done = write(descriptor, next, size);
    if (done < 0 && errno == EINTR) continue;
    written = done > 0;
    if (written) {
      next += done;
      size -= static_cast<std::size_t>(done);
    }
  }
  // The system call stands first in both lines so that it runs even after a failed write;
  // otherwise the short-circuit would skip close and leak the descriptor.
  written = fsync(descriptor) == 0 && written;
  written = close(descriptor) == 0 && written;
  // link() takes the name only when it is free; rename() replaces.
  bool moved = false;
  if (written) {
    if (only_when_missing) {
      moved = link(temporary.c_str(), file_name.c_str()) == 0;
    } else {
      moved = std::rename(temporary.c_str(), file_name.c_str()) == 0;
    }
  }
  // After a successful link the file has both names, so the temporary one is removed; after a
  // successful rename it is already gone.
  if (!moved || only_when_missing) unlink(temporary.c_str());
  return moved;
}

}  // namespace ekranix::runtime
#endif
