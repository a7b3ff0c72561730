#pragma once
// Dates as one number, and their text through a mask of "%" tokens.
//
// A DateValue counts the seconds from 1970-01-01 00:00:00 to a calendar date and time in
// the Gregorian calendar, every day 86,400 seconds, with the fields taken as they read and
// no time-zone or daylight-saving shift: it holds the local wall-clock time and equals the
// value the same fields would have as UTC. 2147483647 is 2038-01-19 03:14:07, the last
// representable moment; -1 stands for fields that make no valid date.
//
// FormatDateText copies its mask and replaces, at each "%", the first of these tokens that
// follows (letter case does not matter): yyyy (year, four digits), yy (year, last two
// digits), mm (month), dd (day), hh (hour 0-23), ii (minute), ss (second), all two digits
// with leading zeros. A "%" that begins no token is copied, and the byte after it is read as
// ordinary mask text. "%hh_%ii_%ss" at 14:03:09 gives "14_03_09", in any time zone.
#include <cstdint>
#include <string>

namespace ekranix::runtime {

using DateValue = std::int32_t;

// The local date and time now (the system's local time; milliseconds dropped).
// One body for Windows, one for POSIX systems.
DateValue CurrentDate();

// -1 when the fields do not form a valid date. Checked in this order: day 31 in a month of
// 30 days; February 30 or later; February 29 outside a leap year (the year 3600 is never
// one); second, minute, hour, day or month out of range, or a year of 0 or less.
// Valid fields outside the representable range (before 1970-01-01 00:00:00 or after
// 2038-01-19 03:14:07) also give -1, so that every result is -1 or a date from that range.
DateValue MakeDate(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                   std::int32_t minute, std::int32_t second);

// The fields back from a date value; 0 for a negative value (-1 included).
int DateYear(DateValue date);
int DateMonth(DateValue date);   // 1 to 12
int DateDay(DateValue date);     // 1 to 31
int DateHour(DateValue date);    // 0 to 23
int DateMinute(DateValue date);  // 0 to 59
int DateSecond(DateValue date);  // 0 to 59

// The mask with its tokens replaced; a negative date formats with zeros ("0000" for the year).
std::string FormatDateText(const std::string& mask, DateValue date);

}  // namespace ekranix::runtime
