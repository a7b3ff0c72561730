// The CP1251 <-> UTF-16 pair, against the system's own conversion tables.
#include <gtest/gtest.h>

#include "runtime/wide_text.h"

using ekranix::runtime::TextFromWide;
using ekranix::runtime::WideFromText;

TEST(WideText, CyrillicLiteralsBecomeTheirUnicodeLetters) {
  // The source is UTF-8; the compiler stores narrow literals as CP1251.
  EXPECT_EQ(WideFromText("Папка снимков"), L"\x041F\x0430\x043F\x043A\x0430 \x0441\x043D\x0438\x043C\x043A\x043E\x0432");
  EXPECT_EQ(WideFromText("Ёё — №"), L"\x0401\x0451 \x2014 \x2116");
  EXPECT_EQ(WideFromText(""), L"");
}

TEST(WideText, RoundTripKeepsEveryByte) {
  std::string all;
  for (int byte = 1; byte < 256; ++byte)
    if (byte != 0x98) all += static_cast<char>(byte);  // 0x98 is the one unassigned byte
  EXPECT_EQ(TextFromWide(WideFromText(all)), all);
}

TEST(WideText, UnrepresentableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(TextFromWide(std::wstring(L"a\x4E2D" L"b")), "a?b");
  EXPECT_EQ(TextFromWide(static_cast<const wchar_t*>(nullptr)), "");
}
