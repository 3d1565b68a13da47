#include "run/overviews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "assess/rules.h"
#include "audit/changes.h"
#include "base/maker.h"
#include "base/sys.h"
#include "base/zone.h"
#include "collect/standin.h"
#include "report/json.h"
#include "report/json_read.h"
#include "report/letterhead.h"
#include "report/overview.h"
#include "report/site_fixture.h"
#include "run/names.h"
#include "test_support.h"

namespace kestrane {
namespace {

constexpr std::string_view kRecording = "site-overview";

std::string pageOf(const std::string& folder, std::string_view customer,
                   std::vector<UnplacedFile>* unplaced = nullptr) {
  std::string page;
  const Error err = overviewPage(folder, customer, test::siteNow(), page, unplaced);
  EXPECT_FALSE(err) << err.text();
  return page;
}

// The overviews of the test site against the recorded ones. After a deliberate change of the
// page: KESTRANE_RECORD=site-overview writes them anew; review the difference before committing.
TEST(SiteOverview, RecordedPages) {
  test::ScratchFolder scratch("kestrane-overview-golden");
  ASSERT_FALSE(test::writeSite(scratch.path()));
  const struct {
    const char* customer;
    const char* file;
  } cases[] = {
      {"Halden & Co", "site-overview.html"},
      {"Brightwater Ltd", "site-overview-brightwater.html"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(test::againstGolden(pageOf(scratch.path(), c.customer), c.file, kRecording), "")
        << c.customer;
  }
}

// Nothing of one customer's PCs or files reaches the other's page, not even an unreadable file
// that names the other customer.
// Every PC the glance counts as no longer supported or ending within 6 months has a line about
// its support in WHAT TO DO FIRST: once a Windows 11 past its release's end, a long-term edition
// near its end and a Windows 10 of unknown readiness were counted and never acted on.
TEST(SiteOverview, EveryPcCountedIsActedOn) {
  const CivilTime today = instantToLocal(test::siteNow().unixSeconds());
  int counted = 0;
  for (const test::SitePc& pc : test::sitePcs()) {
    const Audit a = test::siteAudit(pc);
    const Support state = windowsSupport(a, today).state;
    if (state != Support::kEnded && state != Support::kEndingSoon) continue;
    ++counted;
    std::vector<std::string_view> lines;
    for (const Action& action : actions()) {
      if (action.holds(a, today) && action.text.find("support") != std::string_view::npos) {
        lines.push_back(action.text);
      }
    }
    EXPECT_EQ(lines.size(), 1u) << pc.computer << " is counted, and acted on by " << lines.size()
                                << " lines of its support";
  }
  EXPECT_GE(counted, 6);
}

TEST(SiteOverview, OtherCustomersNeverAppear) {
  test::ScratchFolder scratch("kestrane-overview-others");
  ASSERT_FALSE(test::writeSite(scratch.path()));
  const struct {
    const char* customer;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"Halden & Co",
       {"RECEPTION", "ACCOUNTS", "STORE", "WORKSHOP", "MANAGER-LT", "LAB", "BROKEN",
        "Audit - renamed by hand.json"},
       {"Brightwater", "BW-", "Kestrane.json"}},
      {"  BRIGHTWATER ltd",
       {"BW-OFFICE", "BW-NEW"},
       {"Halden", "RECEPTION", "FRONTDESK", "BROKEN", "renamed by hand", "Kestrane.json"}},
  };
  for (const auto& c : cases) {
    const std::string page = pageOf(scratch.path(), c.customer);
    for (const auto& p : c.present)
      EXPECT_NE(page.find(p), std::string::npos) << c.customer << ": " << p;
    for (const auto& a : c.absent)
      EXPECT_EQ(page.find(a), std::string::npos) << c.customer << ": " << a;
  }
}

// One row per PC: the renamed PC once under its latest name with both audits counted, the two
// PCs of placeholder serials apart.
TEST(SiteOverview, OneRowPerPc) {
  test::ScratchFolder scratch("kestrane-overview-rows");
  ASSERT_FALSE(test::writeSite(scratch.path()));
  const std::string page = pageOf(scratch.path(), "halden & co");
  EXPECT_NE(page.find("ALL PCS (7)"), std::string::npos);
  EXPECT_EQ(page.find("FRONTDESK"), std::string::npos) << "the earlier name stays out";
  EXPECT_EQ(test::countOf(page, "audited 2 times"), 1u);
  EXPECT_EQ(test::countOf(page, ">STORE</a>") + test::countOf(page, ">WORKSHOP</a>"), 2u);
}

// PCs whose firmware gives them one identity are told apart by their names and disks: each pair
// once made one row, the other PC left off the overview.
TEST(SiteOverview, PcsSharingAnIdentityAreApartByNameAndDisk) {
  const auto audit = [](const char* computer, const char* serial, const char* uuid,
                        const char* disk, const char* date) {
    test::SitePc pc{"Acme", computer, "Tarrow", "Mini T2",      serial,
                    date,   "10",     "22H2",   "Professional", 19045};
    Audit a = test::siteAudit(pc);
    a.UUID = uuid;
    a.Disks.front().Serial = disk;
    return a;
  };
  const char* none = "";
  const struct {
    const char* name;
    std::vector<Audit> audits;
    const char* all;
  } cases[] = {
      {"a serial that is an ascending run",
       {audit("FRONT", "1234567890", none, "WD-A", "20260610090000"),
        audit("BACK", "1234567890", none, "WD-B", "20260610100000")},
       "ALL PCS (2)"},
      {"an unfinished serial without its final dot, and an all-zero UUID",
       {audit("FRONT", "To be filled by O.E.M", "00000000-0000-0000-0000-000000000000", "WD-A",
              "20260610090000"),
        audit("BACK", "To be filled by O.E.M", "00000000-0000-0000-0000-000000000000", "WD-B",
              "20260610100000")},
       "ALL PCS (2)"},
      {"one real serial on two PCs of other names and disks",
       {audit("FRONT", "TRW-0091", none, "WD-A", "20260610090000"),
        audit("BACK", "TRW-0091", none, "WD-B", "20260610100000")},
       "ALL PCS (2)"},
      {"one PC renamed: its disk says so",
       {audit("FRONT", "TRW-0091", none, "WD-A", "20260610090000"),
        audit("BACK", "TRW-0091", none, "WD-A", "20260610100000")},
       "ALL PCS (1)"},
      {"placeholder serials, one UUID, renamed with its disk",
       {audit("FRONT", "Default string", "4C4C4544-0038-4B10-8032-C7C04F4B3332", "WD-A",
              "20260610090000"),
        audit("BACK", "Default string", "4C4C4544-0038-4B10-8032-C7C04F4B3332", "WD-A",
              "20260610100000")},
       "ALL PCS (1)"},
  };
  test::ScratchFolder scratch("kestrane-overview-identity");
  int n = 0;
  for (const auto& c : cases) {
    const std::string folder = scratch / std::to_string(++n);
    test::makeFolder(folder);
    for (const Audit& a : c.audits) {
      const std::string name =
          "Audit - Acme - " + a.Computer + " - 2026-06-10 0" + std::to_string(n) + "00.json";
      ASSERT_FALSE(sys::writeFile(sys::joinPath(folder, name), jsonText(a)));
    }
    const std::string page = pageOf(folder, "Acme");
    EXPECT_NE(page.find(c.all), std::string::npos) << c.name;
  }
}

// A PC audited again: its row counts the changes since the audit before and marks observations
// that grew; one whose observations did not grow is not marked.
TEST(SiteOverview, ChangesSinceThePreviousAudit) {
  const struct {
    const char* name;
    std::vector<std::string> warnThen, warnNow;
    std::string cell;  // the observations' cell and the end of the audit's cell
  } cases[] = {
      {"grew",
       {"Office is NOT activated."},
       {"Office is NOT activated.", "Disk failing."},
       "<td class=\"bad\">2 &#9650;</td><td><span class=\"nw\">10-06-2026</span><br><span "
       "class=\"sm\">1 change since "
       "10-03-2026</span>"},
      {"fewer",
       {"Office is NOT activated.", "Disk failing."},
       {},
       "<td>0</td><td><span class=\"nw\">10-06-2026</span><br><span class=\"sm\">2 changes since "
       "10-03-2026</span>"},
  };
  for (const auto& c : cases) {
    test::ScratchFolder scratch("kestrane-overview-changes");
    test::SitePc pc = test::sitePcs().front();
    pc.date = "20260310090000";
    Audit then = test::siteAudit(pc);
    then.Warn = c.warnThen;
    pc.date = "20260610090000";
    Audit now = test::siteAudit(pc);
    now.Warn = c.warnNow;
    now.Changes = compareAudits(then, now);
    now.Previous = PreviousAudit{"Audit - then.json", then.Date};
    ASSERT_FALSE(sys::writeFile(scratch / "Audit - A - B - 2026-06-10 0900.json", jsonText(now)));
    const std::string page = pageOf(scratch.path(), pc.customer);
    EXPECT_NE(page.find(c.cell), std::string::npos) << c.name << ": " << page;
  }
}

// A folder of 20 data files with 30 MB of observations each once took 755 MB to make its overview:
// each file's audit is kept with the counts the overview shows, not the texts it does not.
TEST(SiteOverview, KeepsCountsNotTexts) {
  test::SitePc pc = test::sitePcs().front();
  Audit then = test::siteAudit(pc);
  Audit now = test::siteAudit(pc);
  now.Warn = {"Office is NOT activated.", "Disk failing.", "Windows is NOT activated."};
  now.Good = {"Windows is up to date."};
  now.Software = {{"Quillnote", "8.6", "", ""}};
  now.Updates = {{"KB1", now.Date}};
  now.Changes = compareAudits(then, now);
  now.Previous = PreviousAudit{"Audit - then.json", then.Date};
  const SiteFile file = siteFileOf("a.json", "a.html", now);
  EXPECT_EQ(file.observations, 3);
  EXPECT_EQ(file.changes, changeCount(*now.Changes));
  EXPECT_TRUE(file.observationsGrew);
  EXPECT_TRUE(file.audit.Warn.empty());
  EXPECT_TRUE(file.audit.Good.empty());
  EXPECT_TRUE(file.audit.Software.empty());
  EXPECT_TRUE(file.audit.Updates.empty());
  ASSERT_TRUE(file.audit.Changes.has_value());
  EXPECT_EQ(changeCount(*file.audit.Changes), 0);
  EXPECT_EQ(file.audit.Computer, now.Computer);
}

// Every text of a data file is escaped: a customer, computer and more made of markup stay text.
TEST(SiteOverview, HostileTextsAreEscaped) {
  test::ScratchFolder scratch("kestrane-overview-hostile");
  const std::string h = "<x y=\"1\">'&amp;";
  test::SitePc pc = test::sitePcs().front();
  pc.customer = h;
  pc.computer = h;
  Audit a = test::siteAudit(pc);
  a.User = a.Type = a.Maker = a.Location = a.Auditor = a.WinRelease = h;
  a.AVs = a.AVOn = {h};
  ASSERT_FALSE(sys::writeFile(scratch / "Audit - x - y - 2026-06-10 0900.json", jsonText(a)));
  ASSERT_FALSE(sys::writeFile(scratch / "Audit - x - y - 2026-06-10 0900.html", "report"));
  const std::string page = pageOf(scratch.path(), h);
  EXPECT_EQ(page.find("<x"), std::string::npos);
  EXPECT_EQ(page.find("'&amp;"), std::string::npos);
  EXPECT_GE(test::countOf(page, "&lt;x y=&#34;1&#34;&gt;&#39;&amp;amp;"), 8u);
  EXPECT_NE(page.find("href=\"Audit%20-%20x%20-%20y%20-%202026-06-10%200900.html\""),
            std::string::npos);
}

// On the technician's letterhead, as the reports: the company heads the page and names it, its
// texts escaped, and the maker's contacts are nowhere.
TEST(SiteOverview, WearsTheLetterhead) {
  test::ScratchFolder scratch("kestrane-overview-letterhead");
  ASSERT_FALSE(test::writeSite(scratch.path()));
  Letterhead letterhead;
  letterhead.company = "Fenwick <IT> & Repair";
  letterhead.lines = {"12 Mill Lane", "", ""};
  letterhead.accent = "#7a2e8c";
  std::string page;
  ASSERT_FALSE(
      overviewPage(scratch.path(), "Halden & Co", test::siteNow(), page, nullptr, letterhead));
  EXPECT_NE(page.find("<title>Fenwick &lt;IT&gt; &amp; Repair - Site Overview - Halden &amp; Co"),
            std::string::npos);
  EXPECT_NE(page.find("12 Mill Lane"), std::string::npos);
  EXPECT_NE(page.find("#7a2e8c"), std::string::npos);
  EXPECT_EQ(page.find("<IT>"), std::string::npos);
  for (const char* maker : {KESTRANE_MAKER, KESTRANE_MAKER_PHONE, KESTRANE_MAKER_EMAIL}) {
    EXPECT_EQ(page.find(maker), std::string::npos) << maker;
  }
  EXPECT_NE(page.find("Site overview made by " KESTRANE_PRODUCT " v" KESTRANE_VERSION),
            std::string::npos);
}

// Running out of memory anywhere while the overview reads the data files back and makes its
// page fails the overview with std::bad_alloc or an error, and nothing worse: a data file's
// document that needed memory to be freed once ended the program here.
TEST(SiteOverview, RunningOutOfMemoryIsNoCrash) {
  test::ScratchFolder scratch("kestrane-overview-memory");
  ASSERT_FALSE(test::writeSite(scratch.path()));
  std::string path;
  const long from = test::allocationCount();
  ASSERT_FALSE(WriteOverview(scratch.path(), "Halden & Co", test::siteNow(), path));
  const long allocations = test::allocationCount() - from;
  ASSERT_GT(allocations, 100);
  // Every allocation, not a sample: one in the library's path for a damaged file ended the
  // 32-bit program, and a sample stepped over it.
  for (long n = 0; n < allocations; ++n) {
    test::failAllocationAfter(n);
    try {
      (void)WriteOverview(scratch.path(), "Halden & Co", test::siteNow(), path);
    } catch (const std::bad_alloc&) {
    }
    test::stopFailingAllocations();
  }
}

// Where an unreadable data file is named: on the one overview it belongs to for certain, or on
// none, said to the caller. Files that are no data file of any kind are passed over.
TEST(SiteOverview, UnreadableFilesGoWhereTheyBelongOrAreSaidToBeNowhere) {
  const std::string malformed = "{";
  const struct {
    const char* what;
    const char* name;
    std::string text;
    const char* overview;  // the customer whose page names it; nullptr: none
    bool unplaced;
  } cases[] = {
      {"named for a customer", "Audit - Halden & Co - PC1 - 2026-01-01 0900.json", malformed,
       "Halden & Co", false},
      {"named for a customer, another case", "Audit - HALDEN & CO - PC1 - 2026-01-01 0900.json",
       malformed, "Halden & Co", false},
      {"named for no customer", "Audit - PC1 - 2026-01-01 0900.json", malformed, "", false},
      {"newer, its customer read", "anything.json",
       R"({"format": "kestrane-audit", "version": 5, "customer": " HALDEN & co"})", "Halden & Co",
       false},
      {"newer, no customer", "anything.json", R"({"format": "kestrane-audit", "version": 5})", "",
       false},
      {"named for a customer with no readable file",
       "Audit - Nobody Inc - PC1 - 2026-01-01 0900.json", malformed, nullptr, true},
      {"named as no report is", "Audit - junk.json", malformed, nullptr, true},
      {"newer, for a customer with no readable file, named otherwise", "stray.json",
       R"({"format": "kestrane-audit", "version": 5, "customer": "Nobody Inc"})", nullptr, true},
      {"not a data file", "Kestrane.json", R"({"folder": "x"})", nullptr, false},
      {"cut short, named otherwise", "stray.json",
       "\xEF\xBB\xBF { \"format\" :\"kestrane-audit\", \"version\": 1, \"customer\": \"Nob",
       nullptr, true},
      {"not JSON, not named as one", "notes.json", malformed, nullptr, false},
      {"another format, not named as one", "notes.json", R"({"format": "kestrane-auditx"})",
       nullptr, false},
      {"not a .json file", "Audit - Halden & Co - PC1 - 2026-01-01 0900.txt", malformed, nullptr,
       false},
  };
  for (const auto& c : cases) {
    test::ScratchFolder scratch("kestrane-overview-unread");
    for (const char* customer : {"Halden & Co", ""}) {
      test::SitePc pc = test::sitePcs().front();
      pc.customer = customer;
      ASSERT_FALSE(sys::writeFile(scratch / (test::siteFileStem(pc) + ".json"),
                                  jsonText(test::siteAudit(pc))));
    }
    ASSERT_FALSE(sys::writeFile(scratch / c.name, c.text));
    std::vector<OverviewResult> results;
    std::vector<UnplacedFile> unplaced;
    ASSERT_FALSE(WriteOverviews(scratch.path(), test::siteNow(), results, &unplaced));
    ASSERT_EQ(results.size(), 2u) << c.what;
    for (const OverviewResult& r : results) {
      std::string page;
      ASSERT_FALSE(sys::readFile(r.path, page)) << c.what;
      std::string shown = c.name;
      if (const size_t amp = shown.find('&'); amp != std::string::npos)
        shown.insert(amp + 1, "amp;");
      const bool named = page.find(shown) != std::string::npos;
      EXPECT_EQ(named, c.overview && r.customer == c.overview) << c.what << ", " << r.path;
    }
    EXPECT_EQ(unplaced.size(), c.unplaced ? 1u : 0u) << c.what;
    if (c.unplaced && !unplaced.empty()) {
      EXPECT_EQ(unplaced.front().name, c.name) << c.what;
    }
  }
}

// Outside input: whatever a data file holds, the page comes out; what cannot be read is named
// with its reason, and values of the wrong type read as unknown.
TEST(SiteOverview, DamagedDataFiles) {
  std::string deep;
  for (int i = 0; i < 100; ++i) deep += '[';
  const struct {
    const char* what;
    std::string text;
    const char* shows;  // on the page
  } cases[] = {
      {"too large", std::string(kDataFileLimit + 1, ' '), "larger than 32 MB"},
      {"nested too deep", R"({"format": "kestrane-audit", "x": )" + deep,
       "nested deeper than 16 levels"},
      {"not JSON", "\xff\xfe{", "not valid JSON"},
      {"another format", R"({"format": "other"})", "not a Kestrane data file"},
      {"wrong types", R"({"format": "kestrane-audit", "version": 1, "customer": "Halden & Co",
          "computer": 7, "memoryBytes": "lots", "drives": {}, "antivirus": [1, 2],
          "observations": "none"})",
       "<td>-</td>"},
  };
  for (const auto& c : cases) {
    test::ScratchFolder scratch("kestrane-overview-damaged");
    ASSERT_FALSE(
        sys::writeFile(scratch / "Audit - Halden & Co - PC - 2026-01-01 0900.json", c.text));
    const std::string page = pageOf(scratch.path(), "Halden & Co");
    EXPECT_NE(page.find(c.shows), std::string::npos) << c.what;
    EXPECT_TRUE(page.ends_with("</html>")) << c.what;
  }
}

// Every customer gets its overview from one call, the same bytes as one customer's alone; two
// customers whose overviews would share a file name get neither.
TEST(SiteOverview, WriteOverviewsWritesEveryCustomer) {
  test::ScratchFolder scratch("kestrane-overview-all");
  ASSERT_FALSE(test::writeSite(scratch.path()));
  std::vector<OverviewResult> results;
  ASSERT_FALSE(WriteOverviews(scratch.path(), test::siteNow(), results));
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].customer, "Brightwater Ltd");
  EXPECT_EQ(results[1].customer, "Halden & Co");
  for (const OverviewResult& r : results) {
    EXPECT_FALSE(r.error) << r.error.text();
    EXPECT_EQ(r.path, scratch / OverviewName(r.customer));
    std::string written;
    ASSERT_FALSE(sys::readFile(r.path, written));
    EXPECT_EQ(written, pageOf(scratch.path(), r.customer)) << r.customer;
    std::string one;
    ASSERT_FALSE(WriteOverview(scratch.path(), r.customer, test::siteNow(), one));
    EXPECT_EQ(one, r.path);
  }

  test::ScratchFolder clash("kestrane-overview-clash");
  for (const char* customer : {"A/B", "A:B"}) {
    test::SitePc pc = test::sitePcs().front();
    pc.customer = customer;
    ASSERT_FALSE(
        sys::writeFile(clash / (std::string("Audit - ") + (customer[1] == '/' ? "1" : "2") +
                                " - PC - 2026-01-01 0900.json"),
                       jsonText(test::siteAudit(pc))));
  }
  ASSERT_FALSE(WriteOverviews(clash.path(), test::siteNow(), results));
  ASSERT_EQ(results.size(), 2u);
  for (const OverviewResult& r : results) {
    EXPECT_TRUE(r.error) << r.customer;
    EXPECT_EQ(r.path, "");
  }
  EXPECT_FALSE(sys::exists(clash / "Site Overview - A_B.html"));
}

// Two audits into one folder at once: the run that read the folder before the other's data file
// was there writes last, and still its overview, once it returns, holds both PCs.
TEST(SiteOverview, AnAuditThatLandsMeanwhileIsNotLeftOut) {
  test::ScratchFolder scratch("kestrane-overview-race");
  const std::vector<test::SitePc> pcs = test::sitePcs();
  const test::SitePc& mine = pcs[0];    // FRONTDESK
  const test::SitePc& theirs = pcs[2];  // ACCOUNTS, the same customer
  const auto land = [&](const test::SitePc& pc) {
    return sys::writeFile(scratch / (test::siteFileStem(pc) + ".json"),
                          jsonText(test::siteAudit(pc)));
  };
  ASSERT_FALSE(land(mine));
  bool paused = false;
  overviewWritePause() = [&] {
    if (paused) return;
    paused = true;
    // The other run, from its data file to its overview, while this one is paused.
    ASSERT_FALSE(land(theirs));
    std::string other;
    ASSERT_FALSE(WriteOverview(scratch.path(), theirs.customer, test::siteNow(), other));
  };
  std::string path;
  const Error err = WriteOverview(scratch.path(), mine.customer, test::siteNow(), path);
  overviewWritePause() = nullptr;
  ASSERT_TRUE(paused);
  ASSERT_FALSE(err) << err.text();
  std::string page;
  ASSERT_FALSE(sys::readFile(path, page));
  EXPECT_NE(page.find("<td>FRONTDESK</td>"), std::string::npos);
  EXPECT_NE(page.find("<td>ACCOUNTS</td>"), std::string::npos) << "the other run's PC was left out";
}

// An audit whose customer's overview would take another customer's file name writes neither,
// names both, and removes the overview there, which can no longer be made; a file of that name
// that Kestrane did not make stays.
TEST(SiteOverview, TheAuditsRebuildRefusesAClash) {
  const struct {
    const char* row;
    const char *first, *second;
    bool ours;  // the file there is an overview Kestrane made
  } cases[] = {
      {"slash and colon", "A:B", "A/B", true},
      {"cut at the same place",
       "Practice of Dr Mira Halvorsen-Lindqvist and Partners, Kings Road North",
       "Practice of Dr Mira Halvorsen-Lindqvist and Partners, Kings Road South", true},
      {"someone else's file", "A:B", "A/B", false},
  };
  for (const auto& c : cases) {
    test::ScratchFolder scratch("kestrane-overview-audit-clash");
    std::string path;
    int n = 0;
    for (const char* customer : {c.first, c.second}) {
      test::SitePc pc = test::sitePcs()[n == 0 ? 0 : 2];
      pc.customer = customer;
      ASSERT_FALSE(sys::writeFile(scratch / ("Audit - " + std::to_string(++n) + " - PC.json"),
                                  jsonText(test::siteAudit(pc))));
      if (n == 1) {
        ASSERT_FALSE(WriteOverview(scratch.path(), customer, test::siteNow(), path)) << c.row;
        if (!c.ours) {
          ASSERT_FALSE(sys::writeFile(path, "<p>notes</p>"));
        }
      }
    }
    ASSERT_EQ(OverviewName(c.first), OverviewName(c.second)) << c.row;
    const std::string there = scratch / OverviewName(c.first);
    const Error err = WriteOverview(scratch.path(), c.second, test::siteNow(), path);
    ASSERT_TRUE(err) << c.row;
    EXPECT_EQ(path, "") << c.row;
    for (const char* customer : {c.first, c.second}) {
      EXPECT_NE(err.text().find(std::string("\"") + customer + "\""), std::string::npos)
          << c.row << ": " << err.text();
    }
    EXPECT_EQ(sys::exists(there), !c.ours) << c.row;
  }
}

// A PC audited for one customer and later for another is on the later customer's overview
// alone; the move is told to the caller, never on either page.
TEST(SiteOverview, APcBelongsToTheCustomerOfItsLatestAudit) {
  test::ScratchFolder scratch("kestrane-overview-moved");
  const std::vector<test::SitePc> pcs = test::sitePcs();
  test::SitePc wrong = pcs[0];  // FRONTDESK, March, "Halden & Co"
  test::SitePc right = pcs[0];
  right.customer = "Brightwater Ltd";
  right.date = "20260410090000";
  for (const test::SitePc& pc : {wrong, right, pcs[2]}) {
    ASSERT_FALSE(sys::writeFile(scratch / (test::siteFileStem(pc) + ".json"),
                                jsonText(test::siteAudit(pc))));
  }
  const std::string earlier = pageOf(scratch.path(), "Halden & Co");
  EXPECT_EQ(earlier.find("FRONTDESK"), std::string::npos) << "still on the earlier overview";
  EXPECT_NE(earlier.find("ALL PCS (1)"), std::string::npos);
  EXPECT_EQ(earlier.find("Brightwater"), std::string::npos);

  std::string path;
  std::vector<MovedPc> moved;
  ASSERT_FALSE(WriteOverview(scratch.path(), "Brightwater Ltd", test::siteNow(), path, nullptr,
                             Letterhead(), &moved));
  std::string later;
  ASSERT_FALSE(sys::readFile(path, later));
  EXPECT_NE(later.find("<td>FRONTDESK</td>"), std::string::npos);
  EXPECT_NE(later.find("ALL PCS (1)"), std::string::npos);
  EXPECT_EQ(later.find("Halden"), std::string::npos);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].computer, "FRONTDESK");
  EXPECT_EQ(moved[0].from, "Halden & Co");

  // The earlier customer's overview tells of no move: the PC went from it, not to it.
  ASSERT_FALSE(WriteOverview(scratch.path(), "Halden & Co", test::siteNow(), path, nullptr,
                             Letterhead(), &moved));
  EXPECT_TRUE(moved.empty());
}

// One PC's clock is wrong: an audit dated years ahead is not its PC's latest and is named for
// the technician; a run whose own clock is behind still dates and judges the page by the newest
// audit on it.
TEST(SiteOverview, APcWithAWrongClock) {
  test::ScratchFolder scratch("kestrane-overview-clock");
  const std::vector<test::SitePc> pcs = test::sitePcs();
  test::SitePc future = pcs[0];  // FRONTDESK, its clock in 2030
  future.date = "20300101090000";
  future.computer = "FRONTDESK-2030";
  for (const test::SitePc& pc : {pcs[0], pcs[2], future}) {
    ASSERT_FALSE(sys::writeFile(scratch / (test::siteFileStem(pc) + ".json"),
                                jsonText(test::siteAudit(pc))));
  }
  const struct {
    const char* row;
    DateTime now;
    const char* madeOn;
  } cases[] = {
      {"run on time", test::siteNow(), " on 17-12-2026 "},
      {"run with its clock in 2009", dmtf("20090601120000"), " on 10-06-2026 "},
  };
  for (const auto& c : cases) {
    std::string page;
    ASSERT_FALSE(overviewPage(scratch.path(), "Halden & Co", c.now, page));
    EXPECT_NE(page.find("<td>FRONTDESK</td>"), std::string::npos) << c.row;
    EXPECT_EQ(page.find("<td>FRONTDESK-2030</td>"), std::string::npos) << c.row;
    EXPECT_NE(page.find("ALL PCS (2)"), std::string::npos) << c.row;
    EXPECT_NE(page.find("dated after this overview: check the clock of FRONTDESK-2030"),
              std::string::npos)
        << c.row;
    EXPECT_NE(page.find(c.madeOn), std::string::npos) << c.row;
  }
}

TEST(SiteOverview, FolderThatCannotBeListed) {
  std::vector<OverviewResult> results;
  const std::string missing = sys::joinPath(sys::tempFolder(), "kestrane-no-such-folder-xyz");
  EXPECT_EQ(WriteOverviews(missing, test::siteNow(), results).text().rfind("list " + missing, 0),
            0u);
  std::string path;
  EXPECT_TRUE(WriteOverview(missing, "x", test::siteNow(), path));
  EXPECT_EQ(path, "");
}

// The notes of each PC's latest audit, from its data file, in full in their own section and
// marked in the PC's row; markup in them stays text, an earlier audit's notes are not shown.
TEST(SiteOverview, NotesOfEachPc) {
  test::ScratchFolder scratch("kestrane-overview-notes");
  test::SitePc pc = test::sitePcs().front();
  Audit then = test::siteAudit(pc);
  then.Notes = "Old note";
  pc.date = "20260610090000";
  Audit now = test::siteAudit(pc);
  now.Notes = "Sensor driver needs Windows 7.\n<img src=x onerror=alert(1)> & \"q\"";
  ASSERT_FALSE(sys::writeFile(scratch / "Audit - A - B - 2026-03-02 0915.json", jsonText(then)));
  ASSERT_FALSE(sys::writeFile(scratch / "Audit - A - B - 2026-06-10 0900.json", jsonText(now)));
  test::SitePc other = test::sitePcs()[2];
  ASSERT_FALSE(sys::writeFile(scratch / "Audit - A - C - 2026-06-10 1000.json",
                              jsonText(test::siteAudit(other))));
  const std::string page = pageOf(scratch.path(), pc.customer);
  EXPECT_NE(page.find("<h2>TECHNICIAN&#39;S NOTES</h2><h3>FRONTDESK <span class=\"sm\">10-06-2026"
                      "</span></h3><div class=\"box\" style=\"white-space:pre-wrap\">Sensor "
                      "driver needs Windows 7.\n&lt;img src=x onerror=alert(1)&gt; &amp; "
                      "&#34;q&#34;</div>"),
            std::string::npos)
      << page;
  EXPECT_EQ(test::countOf(page, "see notes"), 1u);
  EXPECT_EQ(test::countOf(page, "Old note"), 0u);
  EXPECT_EQ(test::countOf(page, "<img"), 0u);
}

}  // namespace
}  // namespace kestrane
