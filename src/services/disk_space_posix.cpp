// The POSIX body of FreeBytesOnDisk, for the host build.
#if !defined(_WIN32)
#include <sys/statvfs.h>

#include "services/open_file.h"

namespace ekranix::runtime {

std::int64_t FreeBytesOnDisk(const FilePath& folder) {
  struct statvfs disk {};
  if (statvfs(folder.c_str(), &disk) != 0) return -1;
  return static_cast<std::int64_t>(disk.f_bavail) * static_cast<std::int64_t>(disk.f_frsize);
}

}  // namespace ekranix::runtime
#endif
