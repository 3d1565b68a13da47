#include "audit/lifecycle.h"

#include <array>

#include "base/text.h"

namespace kestrane {

namespace {

// Editions whose releases share a servicing length.
enum class Group { kNone, kConsumer, kCommercial, kLongTerm, kIoTLongTerm };

Group editionGroup(std::string_view edition) {
  struct Entry {
    std::string_view edition;
    Group group;
  };
  // Home, Pro, Pro Education and Pro for Workstations, with their N and language variants, get
  // the consumer length; Enterprise, Education, IoT Enterprise and Enterprise multi-session
  // (ServerRdsh) the commercial one. Windows 11 SE (CloudEdition) is serviced as Home and Pro:
  // Microsoft's windows-11-home-and-pro lifecycle page lists it among that page's editions
  // (MicrosoftDocs/lifecycle-data-pr, checked 17-12-2026).
  static constexpr std::array<Entry, 23> kEditions{{
      {"Core", Group::kConsumer},
      {"CoreN", Group::kConsumer},
      {"CoreSingleLanguage", Group::kConsumer},
      {"CoreCountrySpecific", Group::kConsumer},
      {"Professional", Group::kConsumer},
      {"ProfessionalN", Group::kConsumer},
      {"ProfessionalEducation", Group::kConsumer},
      {"ProfessionalEducationN", Group::kConsumer},
      {"ProfessionalWorkstation", Group::kConsumer},
      {"ProfessionalWorkstationN", Group::kConsumer},
      {"CloudEdition", Group::kConsumer},
      {"CloudEditionN", Group::kConsumer},
      {"Enterprise", Group::kCommercial},
      {"EnterpriseN", Group::kCommercial},
      {"Education", Group::kCommercial},
      {"EducationN", Group::kCommercial},
      {"IoTEnterprise", Group::kCommercial},
      {"IoTEnterpriseK", Group::kCommercial},
      {"ServerRdsh", Group::kCommercial},
      {"EnterpriseS", Group::kLongTerm},
      {"EnterpriseSN", Group::kLongTerm},
      {"IoTEnterpriseS", Group::kIoTLongTerm},
      {"IoTEnterpriseSK", Group::kIoTLongTerm},
  }};
  const std::string_view e = trimSpace(edition);
  for (const Entry& entry : kEditions) {
    if (equalsIgnoringAsciiCase(e, entry.edition)) return entry.group;
  }
  return Group::kNone;
}

struct Row {
  std::string_view major;
  std::string_view release;
  int build;
  Group group;
  int year, month, day;  // the last day of updates
};

// End of servicing by release and edition group: the one place a new release is added.
//
// Checked on 17-12-2026. Confirmed from Microsoft's own lifecycle data (the lifecycle pages'
// source files, MicrosoftDocs/lifecycle-data-pr, windows-11-home-and-pro,
// windows-11-enterprise-and-education, windows-10-home-and-pro, windows-10-enterprise-and-
// education, windows-10-enterprise-ltsc-2019, windows-10-enterprise-ltsc-2021,
// windows-10-iot-enterprise-ltsc-2021, windows-10-iot-enterprise-ltsb-2015,
// windows-10-iot-enterprise-ltsb-2016):
//   Windows 11 21H2 (Home/Pro 10-10-2023, Enterprise/Education 08-10-2024), Windows 11 22H2
//   Enterprise/Education (14-10-2025), Windows 10 (every edition's last release ends
//   14-10-2025), IoT LTSB 2015 (14-10-2025), IoT LTSB 2016 (13-10-2026, extended end; the same
//   day as Enterprise LTSB 2016 below), LTSC 2019 (09-01-2029), LTSC 2021 (12-01-2027), IoT
//   LTSC 2021 (13-01-2032).
// NOT confirmed on a Microsoft page reachable from here; each agrees with several secondary
// sources quoting Microsoft's release information page and falls on a Patch Tuesday:
//   Windows 11 22H2 Home/Pro (08-10-2024; the archived Microsoft file still said 14-10-2024),
//   23H2 (11-11-2025, 10-11-2026), 24H2 (13-10-2026, 12-10-2027), 25H2 (12-10-2027, 10-10-2028),
//   Enterprise LTSB 2015 (14-10-2025, as its IoT twin), LTSB 2016 (13-10-2026), IoT LTSC 2019
//   (09-01-2029, as Enterprise LTSC 2019), Windows 11 LTSC 2024 (09-10-2029) and IoT LTSC 2024
//   (10-10-2034).
// The Windows 10 general releases before 22H2, confirmed on the same lifecycle data (windows-10-
// home-and-pro and windows-10-enterprise-and-education, checked 17-12-2026): each release's own
// last day, which its page shows; the generation's end still decides their support.
// Left out until their dates can be checked: Windows 11 26H1 and 26H2.
constexpr std::array<Row, 48> kRows{{
    {"11", "21H2", 22000, Group::kConsumer, 2023, 10, 10},
    {"11", "21H2", 22000, Group::kCommercial, 2024, 10, 8},
    {"11", "22H2", 22621, Group::kConsumer, 2024, 10, 8},
    {"11", "22H2", 22621, Group::kCommercial, 2025, 10, 14},
    {"11", "23H2", 22631, Group::kConsumer, 2025, 11, 11},
    {"11", "23H2", 22631, Group::kCommercial, 2026, 11, 10},
    {"11", "24H2", 26100, Group::kConsumer, 2026, 10, 13},
    {"11", "24H2", 26100, Group::kCommercial, 2027, 10, 12},
    {"11", "25H2", 26200, Group::kConsumer, 2027, 10, 12},
    {"11", "25H2", 26200, Group::kCommercial, 2028, 10, 10},
    {"11", "24H2", 26100, Group::kLongTerm, 2029, 10, 9},
    {"11", "24H2", 26100, Group::kIoTLongTerm, 2034, 10, 10},
    {"10", "22H2", 19045, Group::kConsumer, 2025, 10, 14},
    {"10", "22H2", 19045, Group::kCommercial, 2025, 10, 14},
    {"10", "1507", 10240, Group::kLongTerm, 2025, 10, 14},
    {"10", "1507", 10240, Group::kIoTLongTerm, 2025, 10, 14},
    {"10", "1607", 14393, Group::kLongTerm, 2026, 10, 13},
    {"10", "1607", 14393, Group::kIoTLongTerm, 2026, 10, 13},
    {"10", "1809", 17763, Group::kLongTerm, 2029, 1, 9},
    {"10", "1809", 17763, Group::kIoTLongTerm, 2029, 1, 9},
    {"10", "21H2", 19044, Group::kLongTerm, 2027, 1, 12},
    {"10", "21H2", 19044, Group::kIoTLongTerm, 2032, 1, 13},
    {"10", "1507", 10240, Group::kConsumer, 2017, 5, 9},
    {"10", "1507", 10240, Group::kCommercial, 2017, 5, 9},
    {"10", "1511", 10586, Group::kConsumer, 2017, 10, 10},
    {"10", "1511", 10586, Group::kCommercial, 2017, 10, 10},
    {"10", "1607", 14393, Group::kConsumer, 2018, 4, 10},
    {"10", "1607", 14393, Group::kCommercial, 2019, 4, 9},
    {"10", "1703", 15063, Group::kConsumer, 2018, 10, 9},
    {"10", "1703", 15063, Group::kCommercial, 2019, 10, 8},
    {"10", "1709", 16299, Group::kConsumer, 2019, 4, 9},
    {"10", "1709", 16299, Group::kCommercial, 2020, 10, 13},
    {"10", "1803", 17134, Group::kConsumer, 2019, 11, 12},
    {"10", "1803", 17134, Group::kCommercial, 2021, 5, 11},
    {"10", "1809", 17763, Group::kConsumer, 2020, 11, 10},
    {"10", "1809", 17763, Group::kCommercial, 2021, 5, 11},
    {"10", "1903", 18362, Group::kConsumer, 2020, 12, 8},
    {"10", "1903", 18362, Group::kCommercial, 2020, 12, 8},
    {"10", "1909", 18363, Group::kConsumer, 2021, 5, 11},
    {"10", "1909", 18363, Group::kCommercial, 2022, 5, 10},
    {"10", "2004", 19041, Group::kConsumer, 2021, 12, 14},
    {"10", "2004", 19041, Group::kCommercial, 2021, 12, 14},
    {"10", "20H2", 19042, Group::kConsumer, 2022, 5, 10},
    {"10", "20H2", 19042, Group::kCommercial, 2023, 5, 9},
    {"10", "21H1", 19043, Group::kConsumer, 2022, 12, 13},
    {"10", "21H1", 19043, Group::kCommercial, 2022, 12, 13},
    {"10", "21H2", 19044, Group::kConsumer, 2023, 6, 13},
    {"10", "21H2", 19044, Group::kCommercial, 2024, 6, 11},
}};

struct ServerRow {
  int build;
  std::string_view release;
  int year, month, day;  // the end of extended support
};

// Windows Server by build, each release its own product with one end of extended support for
// all its editions. Confirmed from Microsoft's lifecycle data (MicrosoftDocs/lifecycle-data-pr,
// checked 17-12-2026), each row's source file beside it. Windows Server 2025 is not in that
// archive: its row is Microsoft's lifecycle page for it (learn.microsoft.com/lifecycle/products/
// windows-server-2025), read through a copy of its table taken on 12-11-2026 whose dates are in
// UTC, a day after the page's (the copy's other rows are this table's, each a day later).
constexpr std::array<ServerRow, 7> kServerRows{{
    {7601, "2008 R2", 2020, 1, 14},   // windows-server-2008-r2 (Service Pack 1)
    {9200, "2012", 2023, 10, 10},     // windows-server-2012
    {9600, "2012 R2", 2023, 10, 10},  // windows-server-2012-r2
    {14393, "2016", 2027, 1, 12},     // windows-server-2016
    {17763, "2019", 2029, 1, 9},      // windows-server-2019
    {20348, "2022", 2031, 10, 14},    // windows-server-2022
    {26100, "2025", 2034, 11, 14},    // windows-server-2025 (see above)
}};

}  // namespace

ServicingEnd servicingEnd(std::string_view major, std::string_view release,
                          std::string_view edition, int build) {
  ServicingEnd end;
  const Group group = editionGroup(edition);
  end.longTerm = group == Group::kLongTerm || group == Group::kIoTLongTerm;
  if (group == Group::kNone) return end;
  const std::string_view name = trimSpace(release);
  for (const Row& row : kRows) {
    if (row.major != major || row.group != group || row.build != build) continue;
    if (!name.empty() && !equalsIgnoringAsciiCase(name, row.release)) continue;
    end.lastDay = CivilTime{row.year, row.month, row.day, 0, 0, 0};
    end.release = row.release;
    break;
  }
  return end;
}

ServicingEnd serverServicingEnd(int build) {
  ServicingEnd end;
  for (const ServerRow& row : kServerRows) {
    if (row.build != build) continue;
    end.lastDay = CivilTime{row.year, row.month, row.day, 0, 0, 0};
    end.release = row.release;
  }
  return end;
}

CivilTime generationEnd(std::string_view major) {
  CivilTime last{};
  for (const Row& row : kRows) {
    if (row.major != major || row.group == Group::kLongTerm || row.group == Group::kIoTLongTerm) {
      continue;
    }
    const CivilTime day{row.year, row.month, row.day, 0, 0, 0};
    if (last.year == 0 || pastServicing(day, last)) last = day;
  }
  return last;
}

ServicingEnd servicingEndOn(std::string_view major, std::string_view release,
                            std::string_view edition, const CivilTime& lastDay) {
  ServicingEnd end;
  if (major != "10" && major != "11") return end;
  const Group group = editionGroup(edition);
  end.longTerm = group == Group::kLongTerm || group == Group::kIoTLongTerm;
  if (lastDay.year == 0) return end;
  end.lastDay = CivilTime{lastDay.year, lastDay.month, lastDay.day, 0, 0, 0};
  const std::string_view name = trimSpace(release);
  for (const Row& row : kRows) {
    if (row.major != major || row.group != group) continue;
    if (!name.empty() && !equalsIgnoringAsciiCase(name, row.release)) continue;
    if (row.year != lastDay.year || row.month != lastDay.month || row.day != lastDay.day) continue;
    end.release = row.release;
    break;
  }
  return end;
}

std::string_view impliedRelease(std::string_view major, int build) {
  for (const Row& row : kRows) {
    if (row.major == major && row.build == build) return row.release;
  }
  return {};
}

bool pastServicing(const CivilTime& auditDay, const CivilTime& lastDay) {
  if (auditDay.year == 0 || lastDay.year == 0) return false;
  return daysFromCivil(auditDay.year, auditDay.month, auditDay.day) >
         daysFromCivil(lastDay.year, lastDay.month, lastDay.day);
}

std::string dayText(const CivilTime& day) {
  if (day.year == 0) return "-";
  auto two = [](int v) { return std::string(1, char('0' + v / 10)) + char('0' + v % 10); };
  return two(day.day) + "-" + two(day.month) + "-" + std::to_string(day.year);
}

}  // namespace kestrane
