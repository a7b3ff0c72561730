/*
 * Creates or empties a file marked hidden and returns it as a C stream, ownership passing from
 * Win32 handle to descriptor to stream.
 */
#include "services/open_file.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdlib.h>

namespace ekranix::runtime {

std::FILE* OpenHiddenFile(const PathChar* path) {
  const HANDLE handle =
      CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    _doserrno = GetLastError();
    return nullptr;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _wfdopen(descriptor, L"wb");
  // Closing the descriptor also closes the handle it took over, so CloseHandle must not follow.
  if (!file) _close(descriptor);
  return file;
}

}  // namespace ekranix::runtime
