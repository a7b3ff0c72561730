#pragma once
// UTF-8, UTF-16 and the program's Windows-1251 text, without the system's help, so that the
// preference file and the messages that name paths follow the same rules in every build.
//
// A stored UTF-8 value reads back only when it is UTF-8: a stray continuation byte, a lead
// byte that no UTF-8 text has (C0, C1, F5 to FF), a sequence that is too long for its code
// point, a surrogate or a code point above 10FFFF makes the whole value empty. A sequence
// cut off by the end of the value ends the text there.
#include <string>

namespace ekranix::runtime {

// False, and *text untouched, for a value that is not UTF-8 (see above).
bool Utf16FromUtf8(const std::string& utf8, std::u16string* text);
// The value as UTF-16; empty for a value that is not UTF-8.
std::u16string Utf16FromUtf8OrEmpty(const std::string& utf8);
// UTF-16 as UTF-8. A lone surrogate (no letter of any alphabet) becomes U+FFFD.
std::string Utf8FromUtf16(const std::u16string& text);

// The program's 8-bit text (Windows-1251) as UTF-16. The one byte that Windows-1251 leaves
// unassigned, 98, stays U+0098, so that every byte comes back.
std::u16string Utf16FromText(const std::string& text);
// The text in Windows-1251 only when every character has a byte of its own there; false,
// and *text untouched, when a letter would be lost.
bool TextFromUtf16Exactly(const std::u16string& text, std::string* narrow);

}  // namespace ekranix::runtime
