#pragma once

#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>

#include "base/calendar.h"
#include "base/datetime.h"

namespace kestrane {

// Readable failure messages for the date types: found by GoogleTest through the argument's
// namespace.
inline void PrintTo(const CivilTime& t, std::ostream* os) {
  *os << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute << ":"
      << t.second;
}

inline void PrintTo(const DateTime& t, std::ostream* os) {
  if (t.isZero()) {
    *os << "zero time";
  } else {
    *os << t.unixSeconds() << "s+" << t.nanos() << "ns";
  }
}

#ifndef _WIN32
// Sets the local zone for one scope. Wine takes its zone from the host when the prefix starts,
// so only the native suite can steer it with TZ; tests that use this are native only. POSIX
// zone strings ("IST-5:30") need no zone database.
class ScopedZone {
 public:
  explicit ScopedZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) {
      had_ = true;
      old_ = old;
    }
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedZone() {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedZone(const ScopedZone&) = delete;
  ScopedZone& operator=(const ScopedZone&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};
#endif

}  // namespace kestrane
