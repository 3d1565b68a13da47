#include <windows.h>

#include "base/sys_win.h"
#include "base/zone.h"

namespace kestrane {

namespace {

constexpr int64_t kTicksPerSecond = 10000000;          // FILETIME counts 100 ns
constexpr int64_t kUnixEpochInFileTime = 11644473600;  // seconds from 1601 to 1970
// FileTimeToSystemTime takes file times up to 0x7FFFFFFFFFFFFFFF only.
constexpr int64_t kLastFileTimeSecond = INT64_MAX / kTicksPerSecond - kUnixEpochInFileTime;

// UTC = local + bias. Used where SYSTEMTIME cannot go (before 1601, after 30827); there are no
// summer-time rules to honour that far out.
int64_t standardBiasSeconds() {
  TIME_ZONE_INFORMATION tz{};
  if (GetTimeZoneInformation(&tz) == TIME_ZONE_ID_INVALID) return 0;
  return (int64_t{tz.Bias} + tz.StandardBias) * 60;
}

}  // namespace

bool localToInstant(const CivilTime& local, int64_t& seconds) {
  if (!isValidCivil(local)) return false;
  if (local.year >= 1601 && local.year <= 30827) {
    SYSTEMTIME lt{};
    lt.wYear = static_cast<WORD>(local.year);
    lt.wMonth = static_cast<WORD>(local.month);
    lt.wDay = static_cast<WORD>(local.day);
    lt.wHour = static_cast<WORD>(local.hour);
    lt.wMinute = static_cast<WORD>(local.minute);
    lt.wSecond = static_cast<WORD>(local.second);
    SYSTEMTIME ut{};
    FILETIME ft{};
    if (TzSpecificLocalTimeToSystemTime(/*lpTimeZoneInformation=*/nullptr, &lt, &ut) &&
        SystemTimeToFileTime(&ut, &ft)) {
      const uint64_t ticks = (uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime;
      seconds = static_cast<int64_t>(ticks / kTicksPerSecond) - kUnixEpochInFileTime;
      return true;
    }
  }
  seconds = unixFromCivil(local) + standardBiasSeconds();
  return true;
}

CivilTime instantToLocal(int64_t seconds) {
  seconds = clampToCivilRange(seconds);
  if (seconds >= -kUnixEpochInFileTime && seconds <= kLastFileTimeSecond) {
    const auto ticks = static_cast<uint64_t>(seconds + kUnixEpochInFileTime) * kTicksPerSecond;
    FILETIME ft{};
    ft.dwLowDateTime = static_cast<DWORD>(ticks);
    ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    SYSTEMTIME ut{};
    SYSTEMTIME lt{};
    if (FileTimeToSystemTime(&ft, &ut) &&
        SystemTimeToTzSpecificLocalTime(/*lpTimeZoneInformation=*/nullptr, &ut, &lt)) {
      return CivilTime{lt.wYear, lt.wMonth, lt.wDay, lt.wHour, lt.wMinute, lt.wSecond};
    }
  }
  return civilFromUnix(seconds - standardBiasSeconds());
}

std::string zoneName() {
  TIME_ZONE_INFORMATION zone{};
  const DWORD which = GetTimeZoneInformation(&zone);
  return sys::narrow(which == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightName : zone.StandardName);
}

}  // namespace kestrane
