#include "run/overviews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "audit/changes.h"
#include "base/maker.h"
#include "base/sys.h"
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
  const char* record = std::getenv("KESTRANE_RECORD");
  for (const auto& c : cases) {
    const std::string page = pageOf(scratch.path(), c.customer);
    if (record && record == kRecording) {
      std::ofstream(test::dataPath(c.file), std::ios::binary) << page;
    }
    EXPECT_EQ(test::firstDifference(page, test::readData(c.file)), "")
        << c.customer << ": after a deliberate change, KESTRANE_RECORD=" << kRecording;
  }
}

// Nothing of one customer's PCs or files reaches the other's page, not even an unreadable file
// that names the other customer.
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
  EXPECT_NE(page.find("ALL PCS (6)"), std::string::npos);
  EXPECT_EQ(page.find("FRONTDESK"), std::string::npos) << "the earlier name stays out";
  EXPECT_EQ(test::countOf(page, "audited 2 times"), 1u);
  EXPECT_EQ(test::countOf(page, ">STORE</a>") + test::countOf(page, ">WORKSHOP</a>"), 2u);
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
       "<td class=\"bad\">2 &#9650;</td><td>10-06-2026<br><span class=\"sm\">1 change since "
       "10-03-2026</span>"},
      {"fewer",
       {"Office is NOT activated.", "Disk failing."},
       {},
       "<td>0</td><td>10-06-2026<br><span class=\"sm\">2 changes since 10-03-2026</span>"},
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
  for (long n = 0; n < allocations; n += std::max(1L, allocations / 500)) {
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
      {"not a data file", "Kestrane.json", R"({"folder": "x"})", nullptr, false},
      {"not JSON, not named as one", "notes.json", malformed, nullptr, false},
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

TEST(SiteOverview, FolderThatCannotBeListed) {
  std::vector<OverviewResult> results;
  const std::string missing = sys::joinPath(sys::tempFolder(), "kestrane-no-such-folder-xyz");
  EXPECT_EQ(WriteOverviews(missing, test::siteNow(), results).text().rfind("list " + missing, 0),
            0u);
  std::string path;
  EXPECT_TRUE(WriteOverview(missing, "x", test::siteNow(), path));
  EXPECT_EQ(path, "");
}

}  // namespace
}  // namespace kestrane
