// UTF-8, UTF-16 and Windows-1251 as the preference file and the balloons use them: round
// trips of real letters, what is not UTF-8, and the Windows-1251 table against iconv's.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "services/unicode_text.h"

using namespace ekranix::runtime;

namespace {

TEST(UnicodeText, LettersOfAnyAlphabet_RoundTripThroughUtf8) {
  // Between them the texts need one to four bytes a character. The empty text must convert with
  // success too, so an empty result alone is no sign of failure.
  const std::u16string cases[] = {u"截图", u"Қазақ", u"Снимки", u"José é", u"C:\\Users\\Ёжик\\截图 Қ\\", u"𝄞 clef",
                                  u"", u"plain ASCII ~1"};
  for (const std::u16string& text : cases) {
    const std::string utf8 = Utf8FromUtf16(text);
    std::u16string back;
    ASSERT_TRUE(Utf16FromUtf8(utf8, &back)) << utf8;
    EXPECT_EQ(back, text) << utf8;
  }
  // The bytes are the standard ones.
  EXPECT_EQ(Utf8FromUtf16(u"\u622A\u56FE"), "\xE6\x88\xAA\xE5\x9B\xBE");
  // 0x49A splits into 0x12 and the low six bits 0x1A, giving 0xC0 | 0x12 = D2 and 0x80 | 0x1A =
  // 9A.
  EXPECT_EQ(Utf8FromUtf16(u"\u049A"), "\xD2\x9A");
  EXPECT_EQ(Utf8FromUtf16(u"\u00E9"), "\xC3\xA9");
  // In UTF-16 this is the pair D834 DD1E; the two units must be joined before encoding, or six
  // bytes would come out instead of four.
  EXPECT_EQ(Utf8FromUtf16(u"\U0001D11E"), "\xF0\x9D\x84\x9E");
}

TEST(UnicodeText, WhatIsNotUtf8_ReadsAsEmptyAndACutSequenceEndsTheText) {
  const struct {
    const char* rule;
    // A literal is split where a letter that is itself a hex digit follows an escape: "\x80c"
    // would be read as one escape.
    std::string bytes;
    bool utf8;
    std::u16string text;
  } cases[] = {
      {"a stray continuation byte", "ab\x80" "c", false, u""},
      {"a Windows-1251 word", "\xD1\xED\xE8\xEC\xEA\xE8", false, u""},
      {"a lead byte without its continuation", "\xD0" "a", false, u""},
      {"C0 and C1 are never lead bytes", "\xC0\xAF", false, u""},
      {"an overlong three-byte form", "\xE0\x80\xAF", false, u""},
      {"a surrogate written as UTF-8", "\xED\xA0\x80", false, u""},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false, u""},
      {"F5 to FF are no lead bytes", "a\xF8", false, u""},
      {"a sequence cut off by the end", "ab\xE6\x88", true, u"ab"},
      {"a four-byte sequence cut off by the end", "x\xF0\x9D\x84", true, u"x"},
      {"the largest code point", "\xF4\x8F\xBF\xBF", true, u"\U0010FFFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    // Filled beforehand to show that a refusal leaves the output alone, while a cut sequence
    // succeeds and replaces it with the whole characters before the cut.
    std::u16string text = u"untouched";
    EXPECT_EQ(Utf16FromUtf8(c.bytes, &text), c.utf8);
    EXPECT_EQ(text, c.utf8 ? c.text : u"untouched");
    EXPECT_EQ(Utf16FromUtf8OrEmpty(c.bytes), c.text);
  }
}

TEST(UnicodeText, ALoneSurrogateIsWrittenAsTheReplacementCharacter) {
  // 'b' is no low surrogate, so D800 has no partner; it alone becomes U+FFFD (EF BF BD) and 'b'
  // must survive.
  const std::u16string lone = {u'a', static_cast<char16_t>(0xD800), u'b'};
  EXPECT_EQ(Utf8FromUtf16(lone), "a\xEF\xBF\xBD" "b");
}

// Every byte of Windows-1251 gives the letter iconv gives (98, unassigned, stays U+0098), and
// the way back finds the byte again.
TEST(UnicodeText, Windows1251Table_AgreesWithIconv) {
  // Naming the byte order keeps iconv from writing a byte order mark, which would otherwise take
  // the place of the letter in the output.
  const iconv_t to_utf16 = iconv_open("UTF-16LE", "CP1251");
  ASSERT_NE(to_utf16, reinterpret_cast<iconv_t>(-1));
  for (int byte = 1; byte < 256; ++byte) {
    const std::u16string mine = Utf16FromText(std::string(1, static_cast<char>(byte)));
    ASSERT_EQ(mine.size(), 1u);
    std::string narrow;
    // Checked before 0x98 is set apart, so the way back is proved for that byte too.
    ASSERT_TRUE(TextFromUtf16Exactly(mine, &narrow));
    EXPECT_EQ(narrow, std::string(1, static_cast<char>(byte))) << byte;
    if (byte == 0x98) {
      EXPECT_EQ(mine[0], 0x98);
      continue;
    }
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {};
    // iconv moves both pointers and lowers both counts, so they are set up afresh for each byte.
    char* in_next = in;
    char* out_next = reinterpret_cast<char*>(out);
    std::size_t in_left = 1, out_left = sizeof out;
    ASSERT_NE(iconv(to_utf16, &in_next, &in_left, &out_next, &out_left), static_cast<std::size_t>(-1)) << byte;
    // Low byte first: 0xC0 gives 10 04, joined as 0x0410.
    EXPECT_EQ(mine[0], static_cast<char16_t>(out[0] | out[1] << 8)) << "byte " << byte;
  }
  iconv_close(to_utf16);
}

TEST(UnicodeText, OnlyTextsWithAWindows1251FormAreNarrowed) {
  // One string serves all three refusals, so a partial write by any of them would show. In the
  // third text the middle letters have Windows-1251 forms, yet its first and last do not, and that
  // refuses the whole.
  std::string narrow = "untouched";
  EXPECT_FALSE(TextFromUtf16Exactly(u"Jos\u00E9", &narrow));
  EXPECT_FALSE(TextFromUtf16Exactly(u"\u622A\u56FE", &narrow));
  EXPECT_FALSE(TextFromUtf16Exactly(u"\u049A\u0430\u0437\u0430\u049B", &narrow));
  EXPECT_EQ(narrow, "untouched");
  ASSERT_TRUE(TextFromUtf16Exactly(u"Снимки №1", &narrow));
  EXPECT_EQ(narrow, "\xD1\xED\xE8\xEC\xEA\xE8 \xB9" "1");
}

}  // namespace
