// The CP1251 <-> UTF-16 pair, against the system's own conversion tables.
#include <gtest/gtest.h>

#include "services/wide_text.h"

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

// What a stored path may become: only a conversion that loses no letter. The system's
// best fit would make "José" "Jose" and "Қазақ" "?аза?"; neither may pass.
TEST(WideText, ExactConversion_RefusesEveryLetterWindows1251Lacks) {
  const struct {
    const wchar_t* wide;
    bool exact;
    const char* narrow;
  } cases[] = {
      {L"C:\\\x0421\x043D\x0438\x043C\x043A\x0438\\", true, "C:\\Снимки\\"},
      {L"\x0401\x0451 \x2014 \x2116", true, "Ёё — №"},
      {L"", true, ""},
      {L"C:\\Users\\Jos\x00E9\\", false, nullptr},
      {L"J\x00FCrgen", false, nullptr},
      {L"\x049A\x0430\x0437\x0430\x049B", false, nullptr},
      {L"\x622A\x56FE", false, nullptr},
      {L"\x0141\x00F3d\x017A", false, nullptr},
      {L"\xFF21", false, nullptr},  // a full-width A, which best fit would make "A"
      {L"?", true, "?"},            // a question mark of its own is no loss
  };
  for (const auto& c : cases) {
    std::string narrow = "untouched";
    EXPECT_EQ(ekranix::runtime::TextFromWideExactly(c.wide, &narrow), c.exact) << TextFromWide(c.wide);
    EXPECT_EQ(narrow, c.exact ? c.narrow : "untouched") << TextFromWide(c.wide);
  }
}
