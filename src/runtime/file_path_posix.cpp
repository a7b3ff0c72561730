// The POSIX bodies of the path conversions, for the host build: a name is its bytes, and the
// program's text is taken as those bytes.
#if !defined(_WIN32)
#include "runtime/file_path.h"

namespace ekranix::runtime {

FilePath PathFromText(const std::string& text) { return text; }

bool StoredPathText(const FilePath& path, std::string* text) {
  *text = path;
  return true;
}

FilePath PathFromStoredText(const std::string& text) { return text; }

}  // namespace ekranix::runtime
#endif
