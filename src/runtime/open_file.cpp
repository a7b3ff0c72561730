#include "runtime/open_file.h"

#ifdef _WIN32
#include <share.h>
#endif

namespace ekranix::runtime {

std::FILE* OpenFileForWriting(const PathChar* path) {
  if (!path || !*path) return nullptr;
#ifdef _WIN32
  // By its UTF-16 name: the ANSI functions would read the name in the system's code page.
  return _wfsopen(path, L"wb", _SH_DENYWR);
#else
  return std::fopen(path, "wb");
#endif
}

}  // namespace ekranix::runtime
