#include "services/file_path.h"

#include <windows.h>

#include "services/wide_text.h"

namespace ekranix::runtime {

namespace {

// GetLongPathNameW's form.
using PathFormFunction = DWORD(WINAPI*)(LPCWSTR, LPWSTR, DWORD);

// The other form of an existing path; false when the system has none.
bool OtherForm(PathFormFunction form, const std::wstring& path, std::wstring* result) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD needed = form(path.c_str(), nullptr, 0);
    if (needed == 0) return false;
    std::wstring buffer(needed, L'\0');
    const DWORD length = form(path.c_str(), &buffer[0], needed);
    if (length == 0) return false;
    if (length < needed) {
      buffer.resize(length);
      *result = std::move(buffer);
      return true;
    }
    // The path was renamed in between: ask again.
  }
  return false;
}

// The other form of the path, or, for a path that is not there, of its folder part followed
// by the rest of the path unchanged.
bool OtherFormOfPathOrFolder(PathFormFunction form, const std::wstring& path, std::wstring* result) {
  if (OtherForm(form, path, result)) return true;
  const std::size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos || separator + 1 == path.size()) return false;
  std::wstring folder;
  if (!OtherForm(form, path.substr(0, separator + 1), &folder)) return false;
  if (folder.empty() || (folder.back() != L'\\' && folder.back() != L'/')) folder += L'\\';
  *result = folder + path.substr(separator + 1);
  return true;
}

}  // namespace

FilePath PathFromText(const std::string& text) { return WideFromText(text); }

static_assert(sizeof(wchar_t) == sizeof(char16_t), "a Windows path is UTF-16");

std::u16string Utf16FromPath(const FilePath& path) { return std::u16string(path.begin(), path.end()); }

FilePath PathFromUtf16(const std::u16string& text) { return FilePath(text.begin(), text.end()); }

FilePath LongPathForm(const FilePath& path) {
  std::wstring long_form;
  return OtherFormOfPathOrFolder(GetLongPathNameW, path, &long_form) ? long_form : path;
}

}  // namespace ekranix::runtime
