#include "base/datetime.h"

#include <gtest/gtest.h>

#include <limits>

#include "base/time_testing.h"

namespace kestrane {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kHour = 3600000000000;  // in nanoseconds

TEST(DateTime, ZeroTimeIsNoInstant) {
  EXPECT_TRUE(DateTime().isZero());
  EXPECT_FALSE(DateTime::fromUnix(0).isZero());
  EXPECT_NE(DateTime(), DateTime::fromUnix(0));
  EXPECT_NE(DateTime(), DateTime::fromUnixNanos(0));
  EXPECT_LT(DateTime(), DateTime::fromUnix(kMin));
  EXPECT_LT(DateTime(), DateTime::fromUnixNanos(kMin));
  EXPECT_EQ(DateTime(), DateTime());
}

TEST(DateTime, NanosBeforeEpochCountBackFromTheWholeSecond) {
  struct Case {
    int64_t nanos, seconds;
    int32_t rest;
  } cases[] = {
      {0, 0, 0},
      {1, 0, 1},
      {-1, -1, 999999999},
      {-1000000000, -1, 0},
      {1999999999, 1, 999999999},
      {kMin, -9223372037, 145224192},
      {kMax, 9223372036, 854775807},
  };
  for (const auto& c : cases) {
    const DateTime t = DateTime::fromUnixNanos(c.nanos);
    EXPECT_EQ(t.unixSeconds(), c.seconds) << c.nanos;
    EXPECT_EQ(t.nanos(), c.rest) << c.nanos;
  }
}

TEST(DateTime, Ordering) {
  EXPECT_LT(DateTime::fromUnixNanos(-1), DateTime::fromUnix(0));
  EXPECT_LT(DateTime::fromUnix(0), DateTime::fromUnixNanos(1));
  EXPECT_LT(DateTime::fromUnixNanos(999999999), DateTime::fromUnix(1));
  EXPECT_EQ(DateTime::fromUnixNanos(5000000000), DateTime::fromUnix(5));
}

TEST(DateTime, Arithmetic) {
  const DateTime t = DateTime::fromUnixNanos(1000000007);
  EXPECT_EQ(t.plusSeconds(-20), DateTime::fromUnixNanos(-18999999993));
  EXPECT_EQ(t.plusSeconds(48 * 3600).unixSeconds(), 1 + 48 * 3600);
  EXPECT_EQ(DateTime::fromUnix(kMax - 1).plusSeconds(5), DateTime::fromUnix(kMax));
  EXPECT_EQ(DateTime::fromUnix(kMin + 1).plusSeconds(-5), DateTime::fromUnix(kMin));
  EXPECT_TRUE(DateTime().plusSeconds(10).isZero());

  // wholeHours is what callers get by truncating toward zero: it must not lose an hour to
  // rounding of the fraction.
  struct Case {
    const char* what;
    DateTime from, to;
    int64_t nanos;
    double hours;
    int64_t wholeHours;
  } cases[] = {
      {"same", t, t, 0, 0, 0},
      {"1.5 us later", DateTime::fromUnix(0), DateTime::fromUnixNanos(1500), 1500, 1500 / 3.6e12,
       0},
      {"50 h 30 min later", DateTime::fromUnix(1000), DateTime::fromUnix(1000 + 50 * 3600 + 1800),
       50 * kHour + kHour / 2, 50.5, 50},
      {"23 h earlier", DateTime::fromUnix(1000), DateTime::fromUnix(1000 - 23 * 3600), -23 * kHour,
       -23, -23},
      {"exactly 46 days", DateTime::fromUnixNanos(999999999),
       DateTime::fromUnixNanos(999999999 + 1104 * kHour), 1104 * kHour, 1104, 1104},
      {"a nanosecond past 46 days, across a second boundary", DateTime::fromUnixNanos(999999999),
       DateTime::fromUnixNanos(1000000000 + 1104 * kHour), 1104 * kHour + 1, 1104 + 1 / 3.6e12,
       1104},
      {"a nanosecond short of 46 days", DateTime::fromUnixNanos(999999999),
       DateTime::fromUnixNanos(999999998 + 1104 * kHour), 1104 * kHour - 1, 1104 - 1 / 3.6e12,
       1103},
      {"2024 years, beyond what int64 nanoseconds hold", DateTime::fromUnix(-62167219200),
       DateTime::fromUnix(1709647620), kMax, 63876866820 / 3600.0, 17743574},
      {"a nanosecond short of 46 days earlier", DateTime::fromUnixNanos(999999998 + 1104 * kHour),
       DateTime::fromUnixNanos(999999999), 1 - 1104 * kHour, 1 / 3.6e12 - 1104, -1103},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nanosBetween(c.from, c.to), c.nanos) << c.what;
    EXPECT_DOUBLE_EQ(hoursBetween(c.from, c.to), c.hours) << c.what;
    EXPECT_EQ(static_cast<int64_t>(hoursBetween(c.from, c.to)), c.wholeHours) << c.what;
  }

  EXPECT_EQ(nanosBetween(DateTime::fromUnix(kMin), DateTime::fromUnix(kMax)), kMax);
  EXPECT_EQ(nanosBetween(DateTime::fromUnix(kMax), DateTime::fromUnix(kMin)), kMin);
  EXPECT_EQ(nanosBetween(DateTime::fromUnix(0), DateTime::fromUnix(9223372037)), kMax);
  EXPECT_GT(hoursBetween(DateTime::fromUnix(kMin), DateTime::fromUnix(kMax)), 2e15);
}

TEST(DateTime, NowReadsTheClock) {
  const DateTime now = nowTime();
  EXPECT_FALSE(now.isZero());
  EXPECT_GT(now, DateTime::fromUnix(1704067200));  // 2024-01-01
  EXPECT_LT(now, DateTime::fromUnix(4102444800));  // 2100-01-01
}

}  // namespace
}  // namespace kestrane
