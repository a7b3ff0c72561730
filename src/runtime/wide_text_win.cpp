/*
 * Converts between Windows-1251 bytes and UTF-16 in two system calls: the first measures the
 * result, the second fills a string of exactly that length.
 */
#include "runtime/wide_text.h"

#include <windows.h>

namespace ekranix::runtime {

namespace {
constexpr UINT kProgramCodePage = 1251;
}

std::wstring WideFromText(const std::string& text) {
  // The system call treats a size of 0 as an error, so empty text returns early.
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(kProgramCodePage, 0, text.data(), size, nullptr, 0);
  // With an explicit size no terminator is counted, so zeros inside the text survive.
  std::wstring wide(static_cast<size_t>(length), L'\0');
  if (length > 0) MultiByteToWideChar(kProgramCodePage, 0, text.data(), size, &wide[0], length);
  return wide;
}

std::string TextFromWide(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(kProgramCodePage, 0, text.data(), size, nullptr, 0, "?", nullptr);
  std::string narrow(static_cast<size_t>(length), '\0');
  // A failed measurement gives length 0, hence an empty result.
  if (length > 0) WideCharToMultiByte(kProgramCodePage, 0, text.data(), size, &narrow[0], length, "?", nullptr);
  return narrow;
}

std::string TextFromWide(const wchar_t* text) {
  return text ? TextFromWide(std::wstring(text)) : std::string();
}

}  // namespace ekranix::runtime
