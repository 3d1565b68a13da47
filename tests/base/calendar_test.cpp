#include "base/calendar.h"

#include <gtest/gtest.h>

#include <limits>

#include "base/time_testing.h"

namespace kestrane {
namespace {

TEST(Calendar, DaysFromCivil) {
  struct Case {
    int year, month, day;
    int64_t want;
  } cases[] = {
      {1970, 1, 1, 0},     {1969, 12, 31, -1},    {2000, 3, 1, 11017},
      {2024, 3, 5, 19787}, {1600, 1, 1, -135140}, {1, 1, 1, -719162},
      {0, 3, 1, -719468},  {0, 1, 1, -719528},  // year 0 is a leap year of the proleptic calendar
  };
  for (const auto& c : cases) {
    EXPECT_EQ(daysFromCivil(c.year, c.month, c.day), c.want)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

// Every day from 1599 to 2401, across the 1600 and 2000 leap centuries and the 1700, 1800,
// 1900 and 2100 common ones, maps to a valid date and back to itself.
TEST(Calendar, CivilFromUnixRoundTripsEveryDay) {
  const int64_t firstDay = daysFromCivil(1599, 1, 1);
  const int64_t lastDay = daysFromCivil(2401, 12, 31);
  CivilTime previous = civilFromUnix(firstDay * 86400 - 1);
  for (int64_t d = firstDay; d <= lastDay; ++d) {
    const CivilTime t = civilFromUnix(d * 86400 + 45296);  // 12:34:56
    ASSERT_TRUE(isValidCivil(t)) << "day " << d << ": " << testing::PrintToString(t);
    ASSERT_EQ(daysFromCivil(t.year, t.month, t.day), d) << testing::PrintToString(t);
    ASSERT_EQ(unixFromCivil(t), d * 86400 + 45296) << testing::PrintToString(t);
    ASSERT_TRUE(t.day == previous.day + 1 || t.day == 1) << testing::PrintToString(t);
    previous = t;
  }
}

TEST(Calendar, CivilFromUnixBeforeEpochAndAtTheLimits) {
  EXPECT_EQ(civilFromUnix(-1), (CivilTime{1969, 12, 31, 23, 59, 59}));
  EXPECT_EQ(civilFromUnix(0), (CivilTime{1970, 1, 1, 0, 0, 0}));
  EXPECT_EQ(civilFromUnix(-62167219200), (CivilTime{0, 1, 1, 0, 0, 0}));
  for (int64_t s : {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}) {
    const CivilTime t = civilFromUnix(s);
    EXPECT_TRUE(isValidCivil(t)) << s << ": " << testing::PrintToString(t);
    EXPECT_EQ(t, civilFromUnix(clampToCivilRange(s))) << s;
    EXPECT_EQ(t.year > 1970, s > 0) << s;
  }
}

TEST(Calendar, IsValidCivil) {
  struct Case {
    CivilTime t;
    bool want;
  } cases[] = {
      {{2024, 4, 30, 0, 0, 0}, true},  {{2024, 4, 31, 0, 0, 0}, false},
      {{2024, 2, 29, 0, 0, 0}, true},  {{2023, 2, 29, 0, 0, 0}, false},
      {{1900, 2, 29, 0, 0, 0}, false}, {{2000, 2, 29, 0, 0, 0}, true},
      {{0, 2, 29, 0, 0, 0}, true},     {{2024, 12, 31, 23, 59, 59}, true},
      {{2024, 0, 1, 0, 0, 0}, false},  {{2024, 13, 1, 0, 0, 0}, false},
      {{2024, 1, 0, 0, 0, 0}, false},  {{2024, 1, 32, 0, 0, 0}, false},
      {{2024, 1, 1, 24, 0, 0}, false}, {{2024, 1, 1, -1, 0, 0}, false},
      {{2024, 1, 1, 0, 60, 0}, false}, {{2024, 1, 1, 0, 0, 60}, false},
      {{2024, 1, 1, 0, -1, 0}, false}, {{2024, 1, 1, 0, 0, -1}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isValidCivil(c.t), c.want) << testing::PrintToString(c.t);
  }
}

}  // namespace
}  // namespace kestrane
