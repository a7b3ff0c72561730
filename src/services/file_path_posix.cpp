// The POSIX bodies of the path conversions, for the host build: a name is its bytes, and the
// program's text is taken as those bytes.
#if !defined(_WIN32)
#include "services/file_path.h"

#include "services/unicode_text.h"

namespace ekranix::runtime {

FilePath PathFromText(const std::string& text) { return text; }

// The bytes of a name are the program's text; a text that has no Windows-1251 form is named
// by its UTF-8 bytes.
std::u16string Utf16FromPath(const FilePath& path) { return Utf16FromText(path); }

FilePath PathFromUtf16(const std::u16string& text) {
  std::string narrow;
  return TextFromUtf16Exactly(text, &narrow) ? narrow : Utf8FromUtf16(text);
}

FilePath LongPathForm(const FilePath& path) { return path; }

}  // namespace ekranix::runtime
#endif
