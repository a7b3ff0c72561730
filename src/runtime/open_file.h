#pragma once
// Opening a file by its path as a C stream, for the writers that take a FILE* (the image
// encoders and the BMP writer).
#include <cstdio>

#include "runtime/file_path.h"

namespace ekranix::runtime {

// Creates the file, or truncates it when it exists, for writing bytes ("wb"). While it is
// open others may read it but not write it. Returns nullptr when it cannot be opened (a
// missing folder, no access, a null or empty name). The caller closes it with fclose.
std::FILE* OpenFileForWriting(const PathChar* path);

}  // namespace ekranix::runtime
