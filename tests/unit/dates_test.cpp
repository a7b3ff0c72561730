// Date values, their fields and their text, with the C library's UTC calendar (timegm,
// gmtime_r) as the independent reference, and the current date under several time zones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "services/dates.h"

using namespace ekranix::runtime;

namespace {

// The signed ints follow the order of MakeDate's arguments, so a case can also hold values that no
// calendar has, such as month 0 or second -1.
struct Fields {
  int year, month, day, hour, minute, second;
};

struct MakeDateCase {
  const char* rule;
  Fields fields;
  // Seconds since 1970-01-01 00:00:00, or -1 where MakeDate must refuse the fields.
  DateValue expected;
};

// 29 February 2008 is 13938 days after 1 January 1970, and 13938 * 86400 = 1204243200. The upper
// limit is day 24855 at 03:14:07, or 24855 * 86400 + 11647 = 2147483647; one second more must give
// -1 instead of wrapping.
TEST(Dates, MakeDate_ChecksTheFieldsAndCountsSeconds) {
  const std::vector<MakeDateCase> cases = {
      {"the start", {1970, 1, 1, 0, 0, 0}, 0},
      {"1970-01-01 is hour, minute and second alone", {1970, 1, 1, 14, 3, 9}, 14 * 3600 + 3 * 60 + 9},
      {"the last representable moment", {2038, 1, 19, 3, 14, 7}, 2147483647},
      {"29 February of a leap year", {2008, 2, 29, 0, 0, 0}, 1204243200},
      {"29 February of a year divisible by 400", {2000, 2, 29, 0, 0, 0}, 951782400},
      {"31 December", {2009, 12, 31, 23, 59, 59}, 1262303999},
      {"29 February outside a leap year", {2009, 2, 29, 0, 0, 0}, -1},
      {"29 February of a year divisible by 100 only", {1900, 2, 29, 0, 0, 0}, -1},
      {"the year 3600 is never a leap year", {3600, 2, 29, 0, 0, 0}, -1},
      {"31 April", {2009, 4, 31, 0, 0, 0}, -1},
      {"31 June", {2009, 6, 31, 0, 0, 0}, -1},
      {"31 September", {2009, 9, 31, 0, 0, 0}, -1},
      {"31 November", {2009, 11, 31, 0, 0, 0}, -1},
      {"30 February", {2008, 2, 30, 0, 0, 0}, -1},
      {"hour 24", {2009, 5, 1, 24, 0, 0}, -1},
      {"minute 60", {2009, 5, 1, 0, 60, 0}, -1},
      {"second 60", {2009, 5, 1, 0, 0, 60}, -1},
      {"negative second", {2009, 5, 1, 0, 0, -1}, -1},
      {"day 0", {2009, 5, 0, 0, 0, 0}, -1},
      {"day 32", {2009, 5, 32, 0, 0, 0}, -1},
      {"month 0", {2009, 0, 1, 0, 0, 0}, -1},
      {"month 13", {2009, 13, 1, 0, 0, 0}, -1},
      {"year 0", {0, 1, 1, 0, 0, 0}, -1},
      {"a negative year", {-4, 1, 1, 0, 0, 0}, -1},
      {"before 1970", {1969, 12, 31, 23, 59, 59}, -1},
      {"after the last representable moment", {2038, 1, 19, 3, 14, 8}, -1},
      {"far beyond 2038", {9999, 12, 31, 23, 59, 59}, -1},
  };
  for (const MakeDateCase& c : cases) {
    SCOPED_TRACE(c.rule);
    const Fields& f = c.fields;
    EXPECT_EQ(MakeDate(f.year, f.month, f.day, f.hour, f.minute, f.second), c.expected);
  }
}

// Every day from 1970 to 2038, at a time of day that changes with the day, against the C
// library's UTC calendar: MakeDate agrees with timegm and the fields come back.
TEST(Dates, MakeDateAndFields_AgreeWithTheUtcCalendarOnEveryDay) {
  // Day 24855 is the last with a representable moment: 2147483647 / 86400, rounded down.
  for (std::int64_t day = 0; day <= 24855; ++day) {
    // 7919 shares no factor with 86400, so no time of day comes twice within these days. Day 1,
    // for example, gets 7919 s, which is 02:11:59.
    std::int64_t value = day * 86400 + (day * 7919) % 86400;
    // The last day ends at 03:14:07; for a later moment MakeDate would give -1.
    if (value > 2147483647) value = 2147483647;
    const std::time_t t = static_cast<std::time_t>(value);
    std::tm utc{};
    // ASSERT ends the test at the first day that disagrees, where EXPECT could report thousands of
    // failures.
    ASSERT_NE(gmtime_r(&t, &utc), nullptr);
    // std::tm counts years from 1900 and months from 0, MakeDate takes the calendar's own numbers.
    const int year = utc.tm_year + 1900, month = utc.tm_mon + 1;
    ASSERT_EQ(MakeDate(year, month, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec), value) << "day " << day;
    const auto date = static_cast<DateValue>(value);
    ASSERT_EQ(DateYear(date), year);
    ASSERT_EQ(DateMonth(date), month);
    ASSERT_EQ(DateDay(date), utc.tm_mday);
    ASSERT_EQ(DateHour(date), utc.tm_hour);
    ASSERT_EQ(DateMinute(date), utc.tm_min);
    ASSERT_EQ(DateSecond(date), utc.tm_sec);
  }
}

TEST(Dates, FieldsOfNegativeValues_AreZero) {
  // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int:
  // the literal would get a wider type, and the list's elements would no longer share one.
  for (DateValue date : {-1, -86400, -2147483647 - 1}) {
    SCOPED_TRACE(date);
    EXPECT_EQ(DateYear(date), 0);
    EXPECT_EQ(DateMonth(date), 0);
    EXPECT_EQ(DateDay(date), 0);
    EXPECT_EQ(DateHour(date), 0);
    EXPECT_EQ(DateMinute(date), 0);
    EXPECT_EQ(DateSecond(date), 0);
  }
}

struct FormatCase {
  const char* rule;
  std::string mask;
  std::string expected;
};

TEST(Dates, FormatDateText_ReplacesTheTokens) {
  const DateValue date = MakeDate(2009, 3, 7, 14, 3, 9);
  // A date of -1 would format as zeros, and the failures below would hide the real cause.
  ASSERT_NE(date, -1);
  const std::vector<FormatCase> cases = {
      {"the application's mask", "%hh_%ii_%ss", "14_03_09"},
      {"every token", "%yyyy-%yy-%mm-%dd %hh:%ii:%ss", "2009-09-03-07 14:03:09"},
      {"tokens in capital letters", "%YYYY %Yy %MM %dD %HH %II %SS", "2009 09 03 07 14 03 09"},
      {"a mask without %", "C:\\Shots\\image.bmp", "C:\\Shots\\image.bmp"},
      {"the empty mask", "", ""},
      {"%yyy is the two-digit year and a y", "%yyy", "09y"},
      {"% before another letter is copied with it", "%x%h%q", "%x%h%q"},
      {"% at the end is copied", "at %", "at %"},
      {"two % before a token give one % and the value", "%%hh", "%14"},
      {"a token right after another", "%hh%ii%ss", "140309"},
      {"8-bit text is copied", "\xD1\xED\xE8\xEC\xEE\xEA %dd", "\xD1\xED\xE8\xEC\xEE\xEA 07"},
  };
  // The longest token that fits is taken: "%yyy" is not %yyyy, so %yy gives 09 and the third y is
  // copied. In "%%hh" the first % starts no token and is copied, then %hh gives 14.
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(FormatDateText(c.mask, date), c.expected);
  }
}

// The fields of a negative date are zero, yet they keep their token's width: four digits for
// %yyyy, two for the others.
TEST(Dates, FormatDateText_OfANegativeValue_GivesZeros) {
  EXPECT_EQ(FormatDateText("%yyyy-%yy-%mm-%dd %hh_%ii_%ss", -1), "0000-00-00-00 00_00_00");
}

TEST(Dates, FormatDateText_YearsAndTheLastMoment) {
  EXPECT_EQ(FormatDateText("%yyyy %yy", MakeDate(2000, 1, 1, 0, 0, 0)), "2000 00");
  EXPECT_EQ(FormatDateText("%yyyy-%mm-%dd %hh:%ii:%ss", 2147483647), "2038-01-19 03:14:07");
  EXPECT_EQ(FormatDateText("%yyyy-%mm-%dd %hh:%ii:%ss", 0), "1970-01-01 00:00:00");
}

// --- The current date in several time zones ---

class CurrentDateInZone : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    had_tz_ = old != nullptr;
    // The text is copied before setenv runs, since changing the environment may invalidate the
    // pointer that getenv returned.
    if (old) old_tz_ = old;
    setenv("TZ", GetParam(), 1);
    // Makes the C library read TZ again; localtime_r need not do so by itself.
    tzset();
  }
  // TZ belongs to the whole process, so the earlier value has to come back or later tests would
  // run in this zone.
  void TearDown() override {
    if (had_tz_) setenv("TZ", old_tz_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  // Tells a TZ that was not set from one set to empty text; old_tz_ is empty in both cases.
  bool had_tz_ = false;
  std::string old_tz_;
};

// CurrentDate and time() read within the same second, so that the comparison is exact.
struct Reading {
  DateValue date;
  std::time_t now;
};
Reading ReadInOneSecond() {
  for (;;) {
    // If the clock ticks between the two calls of time(), the date could belong to either second,
    // so the reading is thrown away and taken again. Equal values on both sides prove that
    // CurrentDate ran within that second.
    const std::time_t before = std::time(nullptr);
    const DateValue date = CurrentDate();
    if (std::time(nullptr) == before) return {date, before};
  }
}

TEST_P(CurrentDateInZone, CurrentDate_IsTheLocalWallClock) {
  const Reading reading = ReadInOneSecond();
  std::tm local{};
  ASSERT_NE(localtime_r(&reading.now, &local), nullptr);
  char expected[32];
  std::strftime(expected, sizeof expected, "%H_%M_%S", &local);
  EXPECT_EQ(FormatDateText("%hh_%ii_%ss", reading.date), expected);
  EXPECT_EQ(DateHour(reading.date), local.tm_hour);
  EXPECT_EQ(DateYear(reading.date), local.tm_year + 1900);
  EXPECT_EQ(DateMonth(reading.date), local.tm_mon + 1);
  EXPECT_EQ(DateDay(reading.date), local.tm_mday);
  // The value is the local fields counted as UTC: it differs from the true UTC seconds by
  // the zone's offset (daylight saving included).
  EXPECT_EQ(static_cast<std::int64_t>(reading.date) - static_cast<std::int64_t>(reading.now), local.tm_gmtoff);
}

// POSIX zone strings need no zone database. The last two keep daylight saving time all
// year, so that summer time is tested whatever the date.
INSTANTIATE_TEST_SUITE_P(Zones, CurrentDateInZone,
                         ::testing::Values("UTC0", "EST5EDT,M3.2.0,M11.1.0", "<+0530>-5:30", "<-0930>9:30",
                                           "<+14>-14", "<-12>12", "XST-3XDT,J1/0,J365/25",
                                           "YST8YDT,J1/0,J365/25"));

}  // namespace
