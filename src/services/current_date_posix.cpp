// The POSIX body of CurrentDate, for the host build: the local time as the TZ rules give it.
#if !defined(_WIN32)
#include <ctime>

#include "services/dates.h"

namespace ekranix::runtime {

DateValue CurrentDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return -1;
  // A leap second (60) reads as the last second of its minute.
  return MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec > 59 ? 59 : local.tm_sec);
}

}  // namespace ekranix::runtime
#endif
