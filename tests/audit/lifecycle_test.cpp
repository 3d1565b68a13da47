#include "audit/lifecycle.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrane {
namespace {

TEST(Lifecycle, EndByReleaseAndEdition) {
  struct Case {
    const char* major;
    const char* release;
    const char* edition;
    int build;
    const char* lastDay;  // dayText of the result
    bool longTerm;
  };
  const Case cases[] = {
      {"11", "23H2", "Professional", 22631, "11-11-2025", false},
      {"11", "23H2", "Enterprise", 22631, "10-11-2026", false},
      {"11", "24H2", "Core", 26100, "13-10-2026", false},
      {"11", "24H2", "Education", 26100, "12-10-2027", false},
      {"11", "25H2", "ProfessionalWorkstation", 26200, "12-10-2027", false},
      {"11", "25H2", "IoTEnterprise", 26200, "10-10-2028", false},
      {"11", "22H2", "CoreSingleLanguage", 22621, "08-10-2024", false},
      // Build 26100 is 24H2 and Windows 11 LTSC 2024: the edition picks the row.
      {"11", "24H2", "EnterpriseS", 26100, "09-10-2029", true},
      {"11", "24H2", "IoTEnterpriseS", 26100, "10-10-2034", true},
      {"10", "22H2", "Professional", 19045, "14-10-2025", false},
      {"10", "22H2", "Enterprise", 19045, "14-10-2025", false},
      // Build 19044 is 21H2 and LTSC 2021; 17763 is 1809 and LTSC 2019; 14393 is 1607 and LTSB
      // 2016. The general releases before 22H2 once had no row, and their page no date.
      {"10", "21H2", "EnterpriseS", 19044, "12-01-2027", true},
      {"10", "21H2", "IoTEnterpriseS", 19044, "13-01-2032", true},
      {"10", "21H2", "Enterprise", 19044, "11-06-2024", false},
      {"10", "21H2", "Professional", 19044, "13-06-2023", false},
      {"10", "1809", "EnterpriseS", 17763, "09-01-2029", true},
      {"10", "1809", "Professional", 17763, "10-11-2020", false},
      {"10", "1809", "Education", 17763, "11-05-2021", false},
      {"10", "1909", "Core", 18363, "11-05-2021", false},
      {"10", "1909", "Enterprise", 18363, "10-05-2022", false},
      {"10", "20H2", "Professional", 19042, "10-05-2022", false},
      {"10", "20H2", "Education", 19042, "09-05-2023", false},
      {"10", "2004", "Professional", 19041, "14-12-2021", false},
      {"10", "1607", "Professional", 14393, "10-04-2018", false},
      {"10", "1507", "Core", 10240, "09-05-2017", false},
      {"10", "1607", "EnterpriseS", 14393, "13-10-2026", true},
      {"10", "", "EnterpriseS", 14393, "13-10-2026", true},  // no release name: the build alone
      // IoT Enterprise LTSB 2016 ends with Enterprise LTSB 2016; once it had no row at all.
      {"10", "1607", "IoTEnterpriseS", 14393, "13-10-2026", true},
      // Windows 11 SE is serviced as Home and Pro; once it had no row and no end.
      {"11", "24H2", "CloudEdition", 26100, "13-10-2026", false},
      {"11", "23H2", "CloudEditionN", 22631, "11-11-2025", false},
      // A release name that disagrees with the build finds nothing.
      {"11", "23H2", "Professional", 26100, "-", false},
      {"11", "26H2", "Professional", 26300, "-", false},    // not in the table
      {"11", "23H2", "SomethingNew", 22631, "-", false},    // unknown edition
      {"10", "21H2", "EnterpriseS", 19044 + 1, "-", true},  // long-term, unknown build
      {"11", " 23h2 ", "professional", 22631, "11-11-2025", false},
  };
  for (const Case& c : cases) {
    const ServicingEnd end = servicingEnd(c.major, c.release, c.edition, c.build);
    EXPECT_EQ(dayText(end.lastDay), c.lastDay)
        << c.major << " " << c.release << " " << c.edition << " " << c.build;
    EXPECT_EQ(end.longTerm, c.longTerm) << c.edition;
  }
}

TEST(Lifecycle, PastServicingComparesCalendarDays) {
  const CivilTime last{2025, 11, 11, 0, 0, 0};
  EXPECT_FALSE(pastServicing(CivilTime{2025, 11, 11, 23, 59, 0}, last));  // the last day itself
  EXPECT_TRUE(pastServicing(CivilTime{2025, 11, 12, 0, 0, 0}, last));
  EXPECT_FALSE(pastServicing(CivilTime{2025, 10, 30, 0, 0, 0}, last));
  EXPECT_FALSE(pastServicing(CivilTime{}, last));  // no audit date
  EXPECT_FALSE(pastServicing(CivilTime{2030, 1, 1, 0, 0, 0}, CivilTime{}));
}

}  // namespace
}  // namespace kestrane
