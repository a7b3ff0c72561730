#pragma once
// Opening a file by its path as a C stream, for the writers that take a FILE* (the image
// encoders and the BMP writer), and closing it so that a file that could not be written
// whole does not stay behind. Each thread has its own open files, error and hidden mode:
// a writer thread and the main thread do not see each other's.
#include <cstdint>
#include <cstdio>
#include <string>

#include "services/file_path.h"

namespace ekranix::runtime {

// Why the last file opened or closed here failed, as the system reported it.
enum FileWriteError : int {
  FILE_WRITE_OK = 0,
  FILE_WRITE_MISSING_FOLDER = 1,  // the folder (or drive) is not there
  FILE_WRITE_ACCESS_DENIED = 2,   // no right to create or write the file there
  FILE_WRITE_DISK_FULL = 3,
  FILE_WRITE_FAILED = 4,          // any other cause
};

// Creates the file, or truncates it when it exists, for writing bytes ("wb"). While it is
// open others may read it but not write it. Returns nullptr when it cannot be opened (a
// missing folder, no access, a null or empty name); LastFileWriteError says why. The caller
// closes it with CloseWrittenFile (or fclose, which keeps whatever was written).
std::FILE* OpenFileForWriting(const PathChar* path);

// While on, OpenFileForWriting on this thread creates its files hidden (Windows; an
// existing hidden file is truncated, where a plain open would be refused). Off at the start.
void SetNewFilesHidden(bool hidden);

// What OpenFileForWriting opens in hidden mode: as "wb" (created, or truncated when it
// exists, others may read it but not write it), but hidden. nullptr when it cannot be made,
// the system's code left where LastFileWriteError's lookup finds it. One Windows body and
// one POSIX body (no hidden files there: a plain one).
std::FILE* OpenHiddenFile(const PathChar* path);

// Closes a file from OpenFileForWriting. When `written` is false (the writer failed) or the
// close fails, the file is deleted, so that no truncated file is left as if it were whole,
// LastFileWriteError says why, and the result is 0; otherwise 1.
int CloseWrittenFile(std::FILE* file, bool written);

// The cause of the last failure of the two functions above; FILE_WRITE_OK after a success.
// A writer that failed for a reason of its own (no system error) gives FILE_WRITE_FAILED.
FileWriteError LastFileWriteError();
// Sets it to FILE_WRITE_OK: before a save that may fail before any file is opened.
void ClearFileWriteError();

// The bytes this program may still write on the disk of a folder (its path, ending in its
// separator), -1 when the system does not say. One body for Windows, one for POSIX systems.
std::int64_t FreeBytesOnDisk(const FilePath& folder);

// The decisions behind it, by the system's own codes: a Windows error code (GetLastError)
// and a C library errno value.
FileWriteError FileWriteErrorOfWindowsCode(unsigned long code);
FileWriteError FileWriteErrorOfErrno(int error);

}  // namespace ekranix::runtime
