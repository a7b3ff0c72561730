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

}  // namespace ekranix::runtime
