#include "base/datetime.h"

#include <chrono>
#include <limits>

namespace kestrane {

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kNanosPerSecond = 1000000000;

int64_t saturatingAdd(int64_t a, int64_t b) {
  if (b > 0 && a > kMax - b) return kMax;
  if (b < 0 && a < kMin - b) return kMin;
  return a + b;
}

int64_t saturatingSub(int64_t a, int64_t b) {
  if (b < 0 && a > kMax + b) return kMax;
  if (b > 0 && a < kMin + b) return kMin;
  return a - b;
}

}  // namespace

DateTime DateTime::fromUnixNanos(int64_t nanos) {
  int64_t seconds = nanos / kNanosPerSecond;
  int64_t rest = nanos % kNanosPerSecond;
  if (rest < 0) {
    rest += kNanosPerSecond;
    --seconds;
  }
  return DateTime(seconds, static_cast<int32_t>(rest));
}

DateTime DateTime::plusSeconds(int64_t seconds) const {
  if (isZero()) return *this;
  return DateTime(saturatingAdd(seconds_, seconds), nanos_);
}

DateTime nowTime() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return DateTime::fromUnixNanos(
      std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

int64_t nanosBetween(DateTime from, DateTime to) {
  const int64_t seconds = saturatingSub(to.unixSeconds(), from.unixSeconds());
  if (seconds > kMax / kNanosPerSecond) return kMax;
  if (seconds < kMin / kNanosPerSecond) return kMin;
  return saturatingAdd(seconds * kNanosPerSecond, int64_t{to.nanos()} - from.nanos());
}

double hoursBetween(DateTime from, DateTime to) {
  // Not through nanosBetween: int64 nanoseconds end at 292 years, and a boot date in year 0000
  // is a valid WMI text. Whole hours apart from the rest keep an exact span of N hours at N.
  const int64_t seconds = saturatingSub(to.unixSeconds(), from.unixSeconds());
  const int64_t hours = seconds / 3600;
  const int64_t restNanos =
      (seconds % 3600) * kNanosPerSecond + (int64_t{to.nanos()} - from.nanos());
  return static_cast<double>(hours) + static_cast<double>(restNanos) / (3600.0 * kNanosPerSecond);
}

}  // namespace kestrane
