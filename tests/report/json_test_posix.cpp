#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "audit/audit.h"
#include "audit/values.h"
#include "base/time_testing.h"
#include "report/json.h"

namespace kestrane {
namespace {

// The offset written is the local zone's at that instant, whole or half hours, east or west,
// summer or winter. Native only: Wine takes its zone from the host.
TEST(JSON, DatesCarryTheZoneOffset) {
  struct Case {
    const char* zone;
    const char* local;  // read as local time, as WMI's dates are
    const char* want;
  } cases[] = {
      {"UTC0", "20240523101530", "2024-05-23T10:15:30+00:00"},
      {"IST-5:30", "20240523101530", "2024-05-23T10:15:30+05:30"},
      {"NST3:30", "20240115235959", "2024-01-15T23:59:59-03:30"},
      {"EST5EDT,M3.2.0,M11.1.0", "20240523101530", "2024-05-23T10:15:30-04:00"},
      {"EST5EDT,M3.2.0,M11.1.0", "20240115000000", "2024-01-15T00:00:00-05:00"},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", "20240115000000", "2024-01-15T00:00:00+13:00"},
  };
  for (const Case& c : cases) {
    const ScopedZone zone(c.zone);
    Audit audit;
    audit.Date = dmtf(c.local);
    audit.Updates = {{"KB1", audit.Date}};
    const nlohmann::json data = nlohmann::json::parse(jsonText(audit));
    EXPECT_EQ(data.at("date"), c.want) << c.zone << " " << c.local;
    EXPECT_EQ(data.at("updates").at(0).at("installed"), c.want) << c.zone << " " << c.local;
  }
}

}  // namespace
}  // namespace kestrane
