#include <ctime>

#include "base/zone.h"

namespace kestrane {

static_assert(sizeof(std::time_t) >= 8, "dates past 2038 need a 64-bit time_t");

bool localToInstant(const CivilTime& local, int64_t& seconds) {
  if (!isValidCivil(local)) return false;
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  tm.tm_isdst = -1;  // the zone's rules decide whether summer time applies
  // mktime's -1 is also the real instant 1969-12-31 23:59:59 UTC; only a success fills
  // tm_wday, so a sentinel there tells the two apart.
  tm.tm_wday = -1;
  const std::time_t t = std::mktime(&tm);
  if (t == -1 && tm.tm_wday == -1) return false;
  seconds = t;
  return true;
}

CivilTime instantToLocal(int64_t seconds) {
  // The clamp keeps tm_year + 1900 inside int for the fields below.
  seconds = clampToCivilRange(seconds);
  const std::time_t t = seconds;
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return civilFromUnix(seconds);
  CivilTime c;
  c.year = tm.tm_year + 1900;
  c.month = tm.tm_mon + 1;
  c.day = tm.tm_mday;
  c.hour = tm.tm_hour;
  c.minute = tm.tm_min;
  // A leap second from a "right/" zone file would print as :60; fold it into the minute.
  c.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  return c;
}

std::string zoneName() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (!localtime_r(&now, &tm)) return "";
  // %Z reads the abbreviation that applies at that instant, summer time included.
  char name[64];
  return std::string(name, std::strftime(name, sizeof name, "%Z", &tm));
}

}  // namespace kestrane
