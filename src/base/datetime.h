#pragma once

#include <compare>
#include <cstdint>

namespace kestrane {

// An instant (seconds and nanoseconds since 1970-01-01 00:00:00 UTC), or the zero time: the
// unset value that unreadable dates give. The zero time is not any instant, 1970 included, and
// it orders before every instant, so "later than the best so far" needs no special start.
// Shown in the local time zone (zone.h).
class DateTime {
 public:
  // The zero time.
  constexpr DateTime() = default;

  static DateTime fromUnix(int64_t seconds) { return DateTime(seconds, 0); }
  // Nanoseconds before 1970 count back from the preceding whole second.
  static DateTime fromUnixNanos(int64_t nanos);

  bool isZero() const { return !set_; }
  // Both read 0 for the zero time.
  int64_t unixSeconds() const { return seconds_; }
  int32_t nanos() const { return nanos_; }  // 0..999999999

  // Later (or earlier, for negative seconds) by whole seconds, saturating at the int64 limits.
  // The zero time stays the zero time.
  DateTime plusSeconds(int64_t seconds) const;

  friend bool operator==(const DateTime&, const DateTime&) = default;
  friend std::strong_ordering operator<=>(const DateTime&, const DateTime&) = default;

 private:
  DateTime(int64_t seconds, int32_t nanos) : set_(true), seconds_(seconds), nanos_(nanos) {}

  // Declared first so that the defaulted ordering puts the zero time before every instant.
  bool set_ = false;
  int64_t seconds_ = 0;
  int32_t nanos_ = 0;
};

// The current instant from the system clock.
DateTime nowTime();

// Time elapsed from `from` to `to`, negative when `to` is earlier. Meant for two instants; the
// zero time reads as 1970-01-01 00:00:00 UTC here.
int64_t nanosBetween(DateTime from, DateTime to);  // saturates at the int64 limits
double hoursBetween(DateTime from, DateTime to);   // whole hours plus the fraction of an hour

}  // namespace kestrane
