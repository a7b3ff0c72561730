/*
 * Packs the system's local clock fields through MakeDate, so its range limits apply.
 */
#include <windows.h>

#include "services/dates.h"

namespace ekranix::runtime {

DateValue CurrentDate() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return MakeDate(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
}

}  // namespace ekranix::runtime
