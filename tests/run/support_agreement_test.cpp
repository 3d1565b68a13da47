// Whether a PC's Windows is still supported is judged once; the report's observation, the site
// overview's cell and the data file only word that verdict. Each of them is read here as a
// customer reads it, for every recorded machine and site fixture, on days either side of each
// end of support and of the six-month line before it.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "assess/build.h"
#include "audit/audit.h"
#include "audit/lifecycle.h"
#include "audit/values.h"
#include "base/calendar.h"
#include "base/sys.h"
#include "base/text.h"
#include "collect/parser.h"
#include "collect/standin.h"
#include "report/json.h"
#include "report/overview.h"
#include "report/site_fixture.h"
#include "run/overviews.h"
#include "test_support.h"

namespace kestrane {
namespace {

enum class Stand { kSupported, kEndingSoon, kEnded };

const char* standName(Stand s) {
  return s == Stand::kSupported ? "supported" : s == Stand::kEndingSoon ? "ending soon" : "ended";
}

// One PC and the last day of updates its Windows has, as Microsoft publishes it (year 0: long
// past, no day kept).
struct Source {
  std::string name;
  CivilTime lastDay;
  // The audit of this PC made on the day, findings included.
  std::function<Audit(const std::string& dmtfDay)> audit;
};

std::vector<Source> sources() {
  std::vector<Source> out;
  const struct {
    const char* file;
    CivilTime lastDay;
  } recorded[] = {
      {"collector-output.txt", {2025, 10, 14}},          // Windows 10 Pro 22H2
      {"collector-office-desktop.txt", {2025, 11, 11}},  // Windows 11 Pro 23H2
      {"collector-risky-desktop.txt", {2025, 11, 11}},   // Windows 11 Pro 23H2
      {"collector-os-only.txt", {2025, 10, 14}},         // Windows 10 Home, release unread
  };
  for (const auto& r : recorded) {
    const std::string output = test::readData(r.file);
    out.push_back({r.file, r.lastDay, [output](const std::string& day) {
                     Audit a;
                     a.Customer = "Agreement";
                     a.Computer = "PC";
                     a.Date = dmtf(day);
                     BuildAudit(ParseOutput(output), a, a.Date);
                     if (a.Computer.empty()) a.Computer = "PC";
                     a.Customer = "Agreement";
                     return a;
                   }});
  }
  for (const test::SitePc& pc : test::sitePcs()) {
    CivilTime lastDay{};
    if (pc.windows != "7")
      lastDay = servicingEnd(pc.windows, pc.release, pc.edition, pc.build).lastDay;
    if (pc.windows == "10" && pc.edition == "Professional") lastDay = {2025, 10, 14};
    out.push_back({"site " + pc.computer + " " + pc.date, lastDay, [pc](const std::string& day) {
                     test::SitePc on = pc;
                     on.date = day;
                     on.customer = "Agreement";
                     return test::siteAudit(on);
                   }});
  }
  return out;
}

// Six calendar months before day, as the overview's line is drawn.
CivilTime sixMonthsBefore(const CivilTime& day) {
  CivilTime d = day;
  d.month -= 6;
  if (d.month < 1) {
    d.month += 12;
    --d.year;
  }
  return d;
}

CivilTime plusDays(const CivilTime& day, int days) {
  return civilFromUnix((daysFromCivil(day.year, day.month, day.day) + days) * 86400);
}

std::string dmtfOf(const CivilTime& d) {
  char text[20];
  snprintf(text, sizeof text, "%04d%02d%02d120000", d.year, d.month, d.day);
  return text;
}

// The days either side of every end and of the six-month line before it, and two far ones.
std::vector<CivilTime> days(const std::vector<Source>& all) {
  std::vector<CivilTime> out = {{2024, 5, 23, 0, 0, 0}, {2035, 1, 1, 0, 0, 0}};
  for (const Source& s : all) {
    if (s.lastDay.year == 0) continue;
    const CivilTime line = sixMonthsBefore(s.lastDay);
    for (const CivilTime& d : {plusDays(line, -1), line, s.lastDay, plusDays(s.lastDay, 1)}) {
      out.push_back(d);
    }
  }
  return out;
}

Stand expected(const CivilTime& lastDay, const CivilTime& day) {
  if (lastDay.year == 0) return Stand::kEnded;
  const int64_t d = daysFromCivil(day.year, day.month, day.day);
  if (d > daysFromCivil(lastDay.year, lastDay.month, lastDay.day)) return Stand::kEnded;
  const CivilTime line = sixMonthsBefore(lastDay);
  return d >= daysFromCivil(line.year, line.month, line.day) ? Stand::kEndingSoon
                                                             : Stand::kSupported;
}

const std::regex kDay("[0-9]{2}-[0-9]{2}-[0-9]{4}");

std::string dayIn(const std::string& text) {
  std::smatch m;
  return std::regex_search(text, m, kDay) ? m.str() : std::string();
}

// What the report says of the Windows' support: its stand and the day it names. Windows 10's
// general editions get an observation before their end as well, which says when it comes.
struct Said {
  std::string stand;  // "ended", "ends", "supported", or what was found instead
  std::string day;
};

Said reportSays(const Audit& a) {
  std::vector<Said> said;
  for (const std::string& w : a.Warn) {
    if (w.rfind("Windows", 0) != 0) continue;
    if (w.find("no longer supported") != std::string::npos ||
        w.find("support ended on") != std::string::npos) {
      said.push_back({"ended", dayIn(w)});
    } else if (w.find("support ends on") != std::string::npos ||
               w.find("for less than six months") != std::string::npos) {
      said.push_back({"ends", dayIn(w)});
    }
  }
  for (const std::string& g : a.Good) {
    if (g.find("currently supported") != std::string::npos) said.push_back({"supported", ""});
  }
  if (said.size() != 1) return {"(" + std::to_string(said.size()) + " support texts)", ""};
  return said.front();
}

// The overview's "Supported until" cell of the PC: its class and its text.
Said overviewSays(const std::string& page) {
  static const std::regex cell(
      "<td( class=\"(ok|soon|bad)\")?>(Until [0-9-]+|Ends [0-9-]+|Ended( [0-9-]+)?|Supported)"
      "</td>");
  const size_t table = page.find("<table class=\"pcs\">");
  if (table == std::string::npos) return {"(no table)", ""};
  const std::string rows = page.substr(table);
  std::smatch m;
  if (!std::regex_search(rows, m, cell)) return {"(no cell)", ""};
  const std::string cls = m[2].str();
  return {cls == "bad" ? "ended" : cls == "soon" ? "ends" : "supported", dayIn(m[3].str())};
}

TEST(SupportAgreement, ReportOverviewAndDataFileSayTheSame) {
  const std::vector<Source> all = sources();
  for (const Source& source : all) {
    for (const CivilTime& day : days(all)) {
      const std::string row = source.name + " on " + dayText(day);
      const Audit a = source.audit(dmtfOf(day));
      const Stand stand = expected(source.lastDay, day);
      const std::string lastDay = source.lastDay.year == 0 ? "" : dayText(source.lastDay);

      const Said report = reportSays(a);
      // Windows 10 outside the long-term editions is an observation until its end as well.
      const bool tenGeneral = trimSpace(a.WinMajor) == "10" && !a.WinServicing.longTerm;
      const std::string reportStand = stand == Stand::kEnded        ? "ended"
                                      : stand == Stand::kEndingSoon ? "ends"
                                      : tenGeneral                  ? "ends"
                                                                    : "supported";
      EXPECT_EQ(report.stand, reportStand) << row << " (" << standName(stand) << ")";
      if (!report.day.empty()) {
        EXPECT_EQ(report.day, lastDay) << row;
      }

      test::ScratchFolder scratch("kestrane-agreement");
      const std::string json = jsonText(a);
      ASSERT_FALSE(sys::writeFile(scratch / "Audit - Agreement - PC - 2000-01-01 0000.json", json));
      std::string page;
      ASSERT_FALSE(overviewPage(scratch.path(), "Agreement", dmtf(dmtfOf(day)), page));
      const Said overview = overviewSays(page);
      EXPECT_EQ(overview.stand, stand == Stand::kEnded        ? "ended"
                                : stand == Stand::kEndingSoon ? "ends"
                                                              : "supported")
          << row << " (" << standName(stand) << ")";
      EXPECT_EQ(overview.day, lastDay) << row;

      // The data file keeps the release's own last day where the table knows it.
      const auto until = nlohmann::json::parse(json).at("supportedUntil");
      if (!until.is_null()) {
        char iso[12];
        snprintf(iso, sizeof iso, "%04d-%02d-%02d", source.lastDay.year, source.lastDay.month,
                 source.lastDay.day);
        EXPECT_EQ(until.get<std::string>(), iso) << row;
      }
    }
  }
}

}  // namespace
}  // namespace kestrane
