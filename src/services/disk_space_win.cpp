// The Windows body of FreeBytesOnDisk.
#include <windows.h>

#include "services/open_file.h"

namespace ekranix::runtime {

std::int64_t FreeBytesOnDisk(const FilePath& folder) {
  // Receives the bytes available to the calling user, which a quota can make fewer than the disk's
  // free total.
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return -1;
  // Capped so a huge value cannot turn negative.
  return available.QuadPart > 0x7FFFFFFFFFFFFFFFull ? INT64_MAX : static_cast<std::int64_t>(available.QuadPart);
}

}  // namespace ekranix::runtime
