/*
 * Each conversion asks the system for the length first, then fills a string of exactly that size.
 * The exact variant adds two tests for lost letters and hands over its result only when both pass.
 * Empty text is answered early, because the system calls treat a size of 0 as an error.
 */
#include "services/wide_text.h"

#include <windows.h>

#include <utility>

namespace ekranix::runtime {

namespace {
constexpr UINT kProgramCodePage = 1251;
}

std::wstring WideFromText(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  // The explicit size keeps the terminating zero out of the count and lets zeros inside the text
  // through. A length of 0 means failure and gives empty text.
  const int length = MultiByteToWideChar(kProgramCodePage, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  if (length > 0) MultiByteToWideChar(kProgramCodePage, 0, text.data(), size, &wide[0], length);
  return wide;
}

std::string TextFromWide(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  // With flags 0 the system may pick a similar letter before it falls back to '?'.
  const int length = WideCharToMultiByte(kProgramCodePage, 0, text.data(), size, nullptr, 0, "?", nullptr);
  std::string narrow(static_cast<size_t>(length), '\0');
  if (length > 0) WideCharToMultiByte(kProgramCodePage, 0, text.data(), size, &narrow[0], length, "?", nullptr);
  return narrow;
}

bool TextFromWideExactly(const std::wstring& text, std::string* narrow) {
  if (text.empty()) {
    narrow->clear();
    return true;
  }
  const int size = static_cast<int>(text.size());
  BOOL used_default = FALSE;
  const int length =
      WideCharToMultiByte(kProgramCodePage, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr, 0, nullptr, &used_default);
  // The measuring call already reports a letter without a byte, before anything is allocated.
  if (length <= 0 || used_default) return false;
  std::string converted(static_cast<size_t>(length), '\0');
  if (WideCharToMultiByte(kProgramCodePage, WC_NO_BEST_FIT_CHARS, text.data(), size, &converted[0], length, nullptr,
                          &used_default) != length ||
      used_default)
    return false;
  // The way back must give every character again: that is what "nothing lost" means.
  if (WideFromText(converted) != text) return false;
  *narrow = std::move(converted);
  return true;
}

std::string TextFromWide(const wchar_t* text) {
  // Building a std::wstring from a null pointer is undefined, so null becomes empty text here.
  return text ? TextFromWide(std::wstring(text)) : std::string();
}

}  // namespace ekranix::runtime
