// The POSIX bodies of the path conversions, for the host build: a name is its bytes, and the
// program's text is taken as those bytes.
#if !defined(_WIN32)
#include "runtime/file_path.h"

#include "runtime/unicode_text.h"

namespace ekranix::runtime {

FilePath PathFromText(const std::string& text) { return text; }

std::u16string Utf16FromPath(const FilePath& path) { return Utf16FromUtf8OrEmpty(path); }

FilePath PathFromUtf16(const std::u16string& text) { return Utf8FromUtf16(text); }

FilePath LongPathForm(const FilePath& path) { return path; }

}  // namespace ekranix::runtime
#endif
