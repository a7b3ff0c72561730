#pragma once
// Opening a file by its name in the program's text (Windows-1251) as a C stream, for the
// writers that take a FILE* (the image encoders and the BMP writer).
#include <cstdio>

namespace ekranix::runtime {

// Creates the file, or truncates it when it exists, for writing bytes ("wb"). While it is
// open others may read it but not write it. Returns nullptr when it cannot be opened (a
// missing folder, no access, a null or empty name). The caller closes it with fclose.
std::FILE* OpenFileForWriting(const char* path);

}  // namespace ekranix::runtime
