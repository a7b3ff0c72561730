/*
 * Classifies single bytes and reads decimal numbers by plain comparison, independent of the C
 * locale; one reader wraps on overflow, the other refuses.
 */
#include "services/ascii_text.h"

namespace ekranix::runtime {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::uint32_t DecimalTextToNumber(const char* text) {
  while (IsBlank(*text)) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  std::uint32_t number = 0;
  // Unsigned arithmetic wraps, so 4294967298 becomes 2.
  for (; *text >= '0' && *text <= '9'; ++text) number = number * 10u + static_cast<std::uint32_t>(*text - '0');
  return negative ? 0u - number : number;
}

bool DecimalTextToInt32(const char* text, std::int32_t* number) {
  while (IsBlank(*text)) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  std::int64_t magnitude = 0;
  // The negative side reaches one further: -2147483648 passes, 2147483648 does not.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  for (; *text >= '0' && *text <= '9'; ++text) {
    magnitude = magnitude * 10 + (*text - '0');
    // Checked after each digit, so the 64-bit magnitude cannot overflow however long the text is.
    if (magnitude > limit) return false;
  }
  *number = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace ekranix::runtime
