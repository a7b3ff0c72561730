// The byte rules of the program's 8-bit text: blanks, letter case, decimal numbers.
#include <gtest/gtest.h>

#include <cstdint>

#include "services/ascii_text.h"

using namespace ekranix::runtime;

namespace {

TEST(AsciiText, OnlySpaceAndTabAreBlanks) {
  for (const char blank : {' ', '\t'}) EXPECT_TRUE(IsBlank(blank)) << static_cast<int>(blank);
  // A newline is not a blank, which is why "\n5" in the decimal test below reads as 0.
  for (const char other : {'\n', '\r', '\v', '\f', '\0', 'a', '\xA0'})
    EXPECT_FALSE(IsBlank(other)) << static_cast<int>(other);
}

TEST(AsciiText, AsciiLowerChangesOnlyTheCapitalsAToZ) {
  const struct {
    char in, out;
  } cases[] = {
      {'A', 'a'}, {'Z', 'z'}, {'M', 'm'}, {'a', 'a'}, {'z', 'z'},
      {'@', '@'}, {'[', '['}, {'`', '`'}, {'{', '{'}, {'0', '0'}, {'_', '_'},  // the bytes around the letters
      {'\xC0', '\xC0'}, {'\xDF', '\xDF'}, {'\xA8', '\xA8'},  // Cyrillic capitals of Windows-1251 keep their case
  };
  // The cast through unsigned char prints 0xC0 as 192; a signed char would show it as -64.
  for (const auto& c : cases) EXPECT_EQ(AsciiLower(c.in), c.out) << static_cast<int>(static_cast<unsigned char>(c.in));
}

// The sign is applied modulo 2^32: "-3x" reads 3, stops at the x and gives 2^32 - 3 = 0xFFFFFFFD.
// Text without a digit right after the blanks and one sign gives 0, so "- 5" does not reach its 5.
TEST(AsciiText, DecimalText_SkipsBlanks_TakesSign_StopsAtOtherCharacter) {
  const struct {
    const char* text;
    std::uint32_t number;
  } cases[] = {
      {"0", 0}, {"42", 42}, {"-1", 0xFFFFFFFFu}, {"+7", 7}, {" \t 12", 12}, {"\t-3x", 0xFFFFFFFDu},
      {"12abc", 12}, {"abc", 0}, {"", 0}, {"-", 0}, {"\n5", 0}, {"- 5", 0},
      {"2147483647", 0x7FFFFFFFu}, {"-2147483648", 0x80000000u}, {"4294967295", 0xFFFFFFFFu},
      {"4294967296", 0},  // kept modulo 2^32
  };
  for (const auto& c : cases) EXPECT_EQ(DecimalTextToNumber(c.text), c.number) << c.text;
}

}  // namespace
