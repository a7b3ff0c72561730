#pragma once
// The few file operations the preference layer needs, one body for Windows
// (preference_file_io_win.cpp: the file named by its UTF-16 path through the W functions)
// and one for POSIX systems (preference_file_io_posix.cpp, for the host tests).
// Handles are 0 when there is none.
#include <cstddef>
#include <cstdint>

#include "services/file_path.h"

namespace ekranix::runtime {

enum class PreferenceFileAccess {
  ExistingReadWrite,  // an existing file, read and write; others may read, not write
  ExistingReadOnly,   // an existing file, read only; others may read, not write
  CreateNew,          // read and write, only when no file has the name (it is made); others may read
  CreateEmpty,        // created or replaced by an empty file, write only; others may read
};

std::intptr_t OpenPreferenceFileHandle(const FilePath& file_name, PreferenceFileAccess access);
void ClosePreferenceFileHandle(std::intptr_t file);
// The size in bytes, -1 on failure.
std::int64_t PreferenceFileHandleSize(std::intptr_t file);
// Reads up to size bytes from the current position; the number read (fewer only at the end
// of the file), -1 on failure.
std::int64_t ReadPreferenceFileHandle(std::intptr_t file, void* buffer, std::size_t size);
bool SeekPreferenceFileHandleToStart(std::intptr_t file);
// Writes the bytes from the file's first byte and cuts the file off after them. When the
// write fails the file is not cut, and false is returned.
bool RewritePreferenceFileHandle(std::intptr_t file, const void* bytes, std::size_t size);

// Puts the bytes into the file named file_name without ever leaving it cut: they go into a
// new file in the same folder, which is flushed to the disk and then takes the name (on
// Windows MoveFileExW with MOVEFILE_WRITE_THROUGH). With only_when_missing the name is taken
// only when no file has it. On any failure (a full disk, no access, a file that another
// program holds open) the new file is deleted, the old one is left whole, and false is
// returned. The caller must have closed its own handle of the file.
bool ReplacePreferenceFile(const FilePath& file_name, const void* bytes, std::size_t size, bool only_when_missing);

}  // namespace ekranix::runtime
