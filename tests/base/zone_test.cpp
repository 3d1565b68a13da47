#include "base/zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "base/time_testing.h"

namespace kestrane {
namespace {

// These hold in whatever zone the suite runs, Wine's included. The times are at midday in
// mid-month, away from any summer-time switch.
TEST(Zone, LocalTimesRoundTrip) {
  const CivilTime cases[] = {
      {2024, 1, 15, 12, 0, 0}, {2024, 7, 15, 12, 34, 56}, {1970, 1, 1, 12, 0, 0},
      {2038, 1, 19, 12, 0, 0}, {3000, 6, 15, 12, 0, 0},   {9999, 12, 31, 12, 0, 0},
      {1601, 1, 2, 12, 0, 0},  {1600, 6, 15, 12, 0, 0},  // where Windows' SYSTEMTIME ends
      {1000, 1, 1, 12, 0, 0},  {0, 3, 1, 12, 0, 0},       {2024, 2, 29, 12, 0, 0},
  };
  for (const auto& c : cases) {
    int64_t seconds = 0;
    ASSERT_TRUE(localToInstant(c, seconds)) << testing::PrintToString(c);
    EXPECT_EQ(instantToLocal(seconds), c) << testing::PrintToString(c);
    // No zone is more than a day from UTC.
    EXPECT_LE(std::abs(seconds - unixFromCivil(c)), 86400) << testing::PrintToString(c);
  }
}

TEST(Zone, ConsecutiveDaysAreADayApart) {
  int64_t a = 0, b = 0;
  ASSERT_TRUE(localToInstant({2024, 1, 15, 12, 0, 0}, a));
  ASSERT_TRUE(localToInstant({2024, 1, 16, 12, 0, 0}, b));
  EXPECT_EQ(b - a, 86400);
  ASSERT_TRUE(localToInstant({2024, 1, 15, 12, 0, 1}, b));
  EXPECT_EQ(b - a, 1);
}

TEST(Zone, InvalidDatesAreRejectedNotRolledOver) {
  const CivilTime cases[] = {
      {2024, 4, 31, 0, 0, 0},  {2023, 2, 29, 0, 0, 0},  {1900, 2, 29, 0, 0, 0},
      {2024, 13, 1, 0, 0, 0},  {2024, 0, 10, 0, 0, 0},  {2024, 1, 0, 0, 0, 0},
      {2024, 1, 1, 24, 0, 0},  {2024, 1, 1, 23, 60, 0}, {2024, 1, 1, 23, 59, 60},
      {1500, 2, 29, 12, 0, 0},  // the pre-1601 path validates too
  };
  for (const auto& c : cases) {
    int64_t seconds = 12345;
    EXPECT_FALSE(localToInstant(c, seconds)) << testing::PrintToString(c);
    EXPECT_EQ(seconds, 12345) << testing::PrintToString(c);
  }
}

TEST(Zone, AnyInstantGivesAValidLocalTime) {
  const int64_t cases[] = {
      std::numeric_limits<int64_t>::min(),
      std::numeric_limits<int64_t>::max(),
      -62167219200,  // 0000-01-01 UTC
      -11644473601,  // a second before 1601 UTC
      -11644473600,
      -1,
      0,
      253402300799,  // 9999-12-31 23:59:59 UTC
      int64_t{1} << 40,
  };
  for (int64_t s : cases) {
    EXPECT_TRUE(isValidCivil(instantToLocal(s))) << s;
  }
}

#ifndef _WIN32
TEST(ZoneFixed, LocalToInstant) {
  struct Case {
    const char* tz;
    CivilTime local;
    int64_t want;
  } cases[] = {
      {"UTC0", {1970, 1, 1, 0, 0, 0}, 0},
      {"UTC0", {2024, 3, 5, 14, 7, 0}, 1709647620},
      {"UTC0", {0, 1, 1, 0, 0, 0}, -62167219200},
      {"UTC0", {9999, 12, 31, 23, 59, 59}, 253402300799},
      // mktime's failure value is a real instant here and must not be taken for a failure.
      {"UTC0", {1969, 12, 31, 23, 59, 59}, -1},
      {"IST-5:30", {1970, 1, 1, 5, 29, 59}, -1},
      {"IST-5:30", {2024, 3, 5, 14, 7, 0}, 1709627820},
      {"CET-1CEST,M3.5.0,M10.5.0/3", {2024, 1, 15, 12, 0, 0}, 1705316400},
      {"CET-1CEST,M3.5.0,M10.5.0/3", {2024, 7, 15, 12, 0, 0}, 1721037600},
  };
  for (const auto& c : cases) {
    ScopedZone zone(c.tz);
    int64_t seconds = 0;
    EXPECT_TRUE(localToInstant(c.local, seconds)) << c.tz << " " << testing::PrintToString(c.local);
    EXPECT_EQ(seconds, c.want) << c.tz << " " << testing::PrintToString(c.local);
    EXPECT_EQ(instantToLocal(c.want), c.local) << c.tz << " " << testing::PrintToString(c.local);
  }
}

TEST(ZoneFixed, NameIsTheZonesAbbreviation) {
  struct Case {
    const char* tz;
    const char* name;
  } cases[] = {
      {"UTC0", "UTC"},
      {"IST-5:30", "IST"},
      {"<-03>3", "-03"},
  };
  for (const auto& c : cases) {
    ScopedZone zone(c.tz);
    EXPECT_EQ(zoneName(), c.name) << c.tz;
  }
}
#endif

}  // namespace
}  // namespace kestrane
