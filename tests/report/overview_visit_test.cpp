#include "report/overview_visit.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "assess/rules.h"
#include "audit/changes.h"
#include "audit/thresholds.h"
#include "audit/values.h"
#include "report/overview.h"
#include "report/site_fixture.h"
#include "test_support.h"

namespace kestrane {
namespace {

// Noon where the audit was made, days after 1 March 2026: far from midnight whatever the zone.
DateTime day(int days) { return dmtf("20260301120000").plusSeconds(int64_t{days} * 86400); }

TEST(Visit, GapBoundaries) {
  const struct {
    const char* name;
    DateTime earlier, later;
    bool same;
  } cases[] = {
      {"same day", day(0), day(0), true},
      {"13 days", day(0), day(13), true},
      {"14 days: the limit itself", day(0), day(kVisitGapDays), true},
      {"15 days", day(0), day(15), false},
      {"14 days and a few hours, still 14 calendar days", day(0), day(14).plusSeconds(3 * 3600),
       true},
      {"undated", DateTime(), day(0), false},
  };
  for (const auto& c : cases) EXPECT_EQ(sameVisit(c.earlier, c.later), c.same) << c.name;
}

// A site built by hand: each PC's audits as (day, observations then, observations now).
struct Audited {
  int day;
  std::vector<std::string> warnThen, warnNow;
  bool ssd = false;
};

class SiteBuilder {
 public:
  void pc(const std::string& name, const std::vector<Audited>& audits) {
    SitePc pc;
    for (const Audited& at : audits) {
      test::SitePc shape = test::sitePcs().front();
      shape.computer = name;
      Audit then = test::siteAudit(shape);
      then.Warn = at.warnThen;
      Audit now = then;
      now.Date = day(at.day);
      now.Warn = at.warnNow;
      if (at.ssd)
        now.Disks.push_back({"Disk 1", "SSD", "SATA", "Healthy", "N1", false, true, 5e11});
      if (pc.audits > 0) {
        now.Changes = compareAudits(then, now);
        now.Previous = PreviousAudit{"then.json", then.Date};
      }
      files_.push_back(siteFileOf(name + std::to_string(at.day) + ".json", "", now));
      site.files.push_back(&files_.back());
      if (pc.audits++ == 0 || now.Date < pc.first) pc.first = now.Date;
      if (!pc.latest || now.Date > pc.latest->audit.Date) pc.latest = &files_.back();
    }
    site.pcs.push_back(pc);
  }
  Site site;

 private:
  std::deque<SiteFile> files_;  // stable addresses
};

std::vector<std::string> names(const std::vector<const SitePc*>& pcs) {
  std::vector<std::string> out;
  for (const SitePc* pc : pcs) out.push_back(pc->latest->audit.Computer);
  return out;
}

// Two visits three months apart: A better, B audited twice this visit and worse, C not seen, D
// new.
TEST(Visit, TwoVisits) {
  SiteBuilder b;
  b.pc("A", {{0, {}, {"x", "y", "z"}}, {100, {"x", "y", "z"}, {"x"}, true}});
  b.pc("B", {{3, {}, {}}, {105, {}, {"x"}}, {110, {"x"}, {"x", "y"}}});
  b.pc("C", {{0, {}, {}}});
  b.pc("D", {{112, {}, {}}});
  const Visit v = visitOf(b.site);
  EXPECT_EQ(v.first, day(100));
  EXPECT_EQ(v.last, day(112));
  EXPECT_EQ(v.previousFirst, day(0));
  EXPECT_EQ(v.previousLast, day(3));
  EXPECT_FALSE(v.firstVisit());
  EXPECT_EQ(names(v.audited), (std::vector<std::string>{"A", "B", "D"}));
  EXPECT_EQ(names(v.fresh), (std::vector<std::string>{"D"}));
  EXPECT_EQ(names(v.unseen), (std::vector<std::string>{"C"}));
  EXPECT_EQ(names(v.better), (std::vector<std::string>{"A"}));
  EXPECT_EQ(names(v.worse), (std::vector<std::string>{"B"}));

  Page page(4096);
  visitSection(page, b.site, v, auditDay(day(112)));
  const std::string html = page.take();
  for (const std::string& part : {
           "This visit: <b>" + fdate(day(100), false) + " to " + fdate(day(112), false) + "</b>",
           "previous visit: <b>" + fdate(day(0), false) + " to " + fdate(day(3), false) + "</b>",
           std::string("PCs audited: <b>3</b>"),
           std::string("New since the previous visit (1): <b>D</b>"),
           "Not seen this visit (1): <b>C</b> (last audited " + fdate(day(0), false) + ")",
           std::string("<b>A</b>: observations 3 → 1 (2 fixed); SSD fitted</li>"),
           std::string("<b>B</b>: observations 1 → 2 (1 new)</li>"),
       }) {
    EXPECT_NE(html.find(part), std::string::npos) << part << "\n" << html;
  }
}

// The rule's boundary on a whole site: a gap of 14 days joins the audits into one (first) visit,
// one of 15 days makes the earlier one the previous visit.
TEST(Visit, SiteBoundary) {
  for (const int gap : {13, 14, 15}) {
    SiteBuilder b;
    b.pc("A", {{0, {}, {}}});
    b.pc("B", {{gap, {}, {}}});
    const Visit v = visitOf(b.site);
    const bool apart = gap > kVisitGapDays;
    EXPECT_EQ(v.firstVisit(), !apart) << gap;
    EXPECT_EQ(names(v.unseen), apart ? std::vector<std::string>{"A"} : std::vector<std::string>{})
        << gap;
    EXPECT_EQ(v.notSeen(b.site.pcs[0]), apart) << gap;
    Page page(4096);
    visitSection(page, b.site, v, auditDay(day(gap)));
    const std::string html = page.take();
    EXPECT_EQ(html.find("The first visit") != std::string::npos, !apart) << gap << html;
  }
}

TEST(Visit, ChangeHighlights) {
  const auto with = [](auto change) {
    Changes c;
    change(c);
    return changeHighlights(c);
  };
  const Disk ssd{"Disk 1", "SSD", "SATA", "Healthy", "N1", false, true, 5e11};
  const Disk hdd{"Disk 0", "HDD", "SATA", "Healthy", "H0", false, false, 5e11};
  const struct {
    const char* name;
    std::vector<std::string> got, expected;
  } cases[] = {
      {"nothing", with([](Changes&) {}), {}},
      {"SSD for a hard disk, memory doubled",
       with([&](Changes& c) {
         c.DisksRemoved = {hdd};
         c.DisksAdded = {ssd};
         c.Memory = SizeChange{8 * kGiB, 16 * kGiB};
       }),
       {"SSD fitted", "memory 8.0 → 16 GB"}},
      {"hard disk for a hard disk",
       with([&](Changes& c) {
         c.DisksRemoved = {hdd};
         c.DisksAdded = {hdd};
       }),
       {"disk replaced"}},
      {"Windows upgraded, not its release as well",
       with([](Changes& c) {
         c.WindowsName = TextChange{"Microsoft Windows 10 Pro", "Microsoft Windows 11 Pro"};
         c.Release = TextChange{"22H2", "24H2"};
       }),
       {"Windows 10 Pro → Windows 11 Pro"}},
      {"at most three",
       with([&](Changes& c) {
         c.DisksAdded = {ssd};
         c.Memory = SizeChange{8 * kGiB, 16 * kGiB};
         c.Release = TextChange{"22H2", "24H2"};
         c.Processor = TextChange{"i5", "i7"};
       }),
       {"SSD fitted", "memory 8.0 → 16 GB", "Windows 22H2 → 24H2"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
}

}  // namespace
}  // namespace kestrane
