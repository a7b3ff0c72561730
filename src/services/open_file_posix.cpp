// The POSIX body of OpenHiddenFile, for the host build: a plain file.
#if !defined(_WIN32)
#include <cstdio>

#include "services/open_file.h"

namespace ekranix::runtime {

std::FILE* OpenHiddenFile(const PathChar* path) { return std::fopen(path, "wb"); }

}  // namespace ekranix::runtime
#endif
