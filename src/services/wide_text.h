#pragma once
// The program's text is Windows-1251 (std::string). Windows takes and gives UTF-16: these
// two functions are the only place where the two meet. Every text that crosses into a W
// function of the system goes through WideFromText, and every text that comes back
// through TextFromWide. Code page 1251 is named explicitly, never the system's ANSI page,
// so the Russian texts read correctly whatever code page the system runs with.
#include <string>

namespace ekranix::runtime {

std::wstring WideFromText(const std::string& text);
// Characters that Windows-1251 cannot hold become '?'.
std::string TextFromWide(const std::wstring& text);
std::string TextFromWide(const wchar_t* text);

// The text in Windows-1251 only when every character has a byte of its own there: no letter
// is best-fitted ("José" never becomes "Jose") and none is replaced by '?'. Paths that are
// stored as 8-bit text go through this. False, and *narrow untouched, when a letter would be
// lost.
bool TextFromWideExactly(const std::wstring& text, std::string* narrow);

}  // namespace ekranix::runtime
