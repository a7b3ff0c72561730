#pragma once
// Byte rules of the program's 8-bit text that the text formats it reads share: blanks,
// letter case, decimal numbers. Only the ASCII bytes count; every other byte (the Cyrillic
// letters of Windows-1251 among them) is neither a blank, a digit nor a letter with a case.
#include <cstdint>

namespace ekranix::runtime {

// A space or a tab.
bool IsBlank(char c);

// c with A-Z made a-z; every other byte as it is.
char AsciiLower(char c);

// The zero-terminated text read as a decimal number: blanks at its start skipped, an
// optional sign, the digits up to the first other byte (none gives 0); kept modulo 2^32.
std::uint32_t DecimalTextToNumber(const char* text);
// The same read as a 32-bit signed number: false, and *number untouched, when the digits
// give a number outside -2147483648 to 2147483647 (4294967298 is not 2).
bool DecimalTextToInt32(const char* text, std::int32_t* number);

}  // namespace ekranix::runtime
