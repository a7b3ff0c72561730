/*
 * Turns calendar fields into a count of seconds and back, through day numbers computed in 400-year
 * eras of 146097 days. MakeDate checks the fields and packs them; the field readers split a value
 * into its day number or its time of day, and FormatDateText calls them for the tokens it finds.
 * No state is kept between calls.
 */
#include "services/dates.h"

#include <cstdio>

#include "services/ascii_text.h"

namespace ekranix::runtime {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

bool IsLeapYear(std::int32_t year) {
  if (year == 3600) return false;
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days from 1970-01-01 to the given date of the Gregorian calendar (the proleptic one
// before 1582), for any year the 32-bit fields can hold.
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  // Years are counted from March: January and February become months 10 and 11 of the year before,
  // which puts the leap day last.
  year -= month <= 2;
  // Integer division truncates toward zero, so negative years are shifted to round down: year -1
  // falls in era -1, not 0.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  // Month lengths from March repeat every 153 days per five months. For May 1 the month index is 2
  // and (153 * 2 + 2) / 5 = 61, the days of March and April.
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 719468 is the day number of 1970-01-01 counted from 0000-03-01, so that date gives 0.
  return era * 146097 + day_of_era - 719468;
}

struct CivilDate {
  int year = 0, month = 0, day = 0;
};

// The inverse of DaysFromCivil, for day counts of non-negative date values.
CivilDate CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = days / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  // Takes out the leap days passed before dividing by 365. The last term matters only for day
  // 146096, the leap day that ends an era: without it the result would be year 400 instead of 399.
  const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Inverts the month formula: day 61 gives 307 / 153 = 2, which is May.
  const std::int64_t month_index = (5 * day_of_year + 2) / 153;
  CivilDate civil;
  civil.day = static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1);
  civil.month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
  civil.year = static_cast<int>(year_of_era + era * 400 + (civil.month <= 2));
  return civil;
}

// Whether the mask continues at position with the token (lower case), in any letter case.
bool TokenAt(const std::string& mask, std::size_t position, const char* token) {
  for (; *token; ++token, ++position)
    if (position >= mask.size() || AsciiLower(mask[position]) != *token) return false;
  return true;
}

void AppendNumber(std::string* out, int number, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", digits, number);
  *out += text;
}

}  // namespace

DateValue MakeDate(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                   std::int32_t minute, std::int32_t second) {
  if (day == 31 && (month == 4 || month == 6 || month == 9 || month == 11)) return -1;
  if (month == 2 && day >= 30) return -1;
  if (month == 2 && day == 29 && !IsLeapYear(year)) return -1;
  if (second < 0 || second > 59 || minute < 0 || minute > 59 || hour < 0 || hour > 23 || day < 1 || day > 31 ||
      month < 1 || month > 12 || year <= 0)
    return -1;
  // Computed in 64 bits, so a year far past 2038 reaches the range check below without
  // overflowing.
  const std::int64_t value =
      DaysFromCivil(year, month, day) * kSecondsPerDay + std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second;
  if (value < 0 || value > INT32_MAX) return -1;
  return static_cast<DateValue>(value);
}

int DateYear(DateValue date) { return date < 0 ? 0 : CivilFromDays(date / kSecondsPerDay).year; }
int DateMonth(DateValue date) { return date < 0 ? 0 : CivilFromDays(date / kSecondsPerDay).month; }
int DateDay(DateValue date) { return date < 0 ? 0 : CivilFromDays(date / kSecondsPerDay).day; }
int DateHour(DateValue date) { return date < 0 ? 0 : static_cast<int>(date % kSecondsPerDay / 3600); }
// A day is a whole number of hours, so the remainder by 3600 drops days and hours together.
int DateMinute(DateValue date) { return date < 0 ? 0 : static_cast<int>(date % 3600 / 60); }
int DateSecond(DateValue date) { return date < 0 ? 0 : static_cast<int>(date % 60); }

std::string FormatDateText(const std::string& mask, DateValue date) {
  std::string text;
  std::size_t position = 0;
  while (position < mask.size()) {
    const char c = mask[position++];
    if (c != '%') {
      text += c;
      continue;
    }
    // The longer token is tried first; otherwise "%yyyy" would match as "yy" and leave two letters
    // behind.
    if (TokenAt(mask, position, "yyyy")) {
      AppendNumber(&text, DateYear(date), 4);
      position += 4;
    } else if (TokenAt(mask, position, "yy")) {
      AppendNumber(&text, DateYear(date) % 100, 2);
      position += 2;
    } else if (TokenAt(mask, position, "mm")) {
      AppendNumber(&text, DateMonth(date), 2);
      position += 2;
    } else if (TokenAt(mask, position, "dd")) {
      AppendNumber(&text, DateDay(date), 2);
      position += 2;
    } else if (TokenAt(mask, position, "hh")) {
      AppendNumber(&text, DateHour(date), 2);
      position += 2;
    } else if (TokenAt(mask, position, "ii")) {
      AppendNumber(&text, DateMinute(date), 2);
      position += 2;
    } else if (TokenAt(mask, position, "ss")) {
      AppendNumber(&text, DateSecond(date), 2);
      position += 2;
    } else {
      // Only the "%" is consumed here, so "%%dd" on the 5th gives "%05".
      text += '%';
    }
  }
  return text;
}

}  // namespace ekranix::runtime
