#include "report/html.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audit/audit.h"
#include "audit/lifecycle.h"
#include "audit/thresholds.h"
#include "audit/values.h"
#include "base/base64.h"
#include "base/maker.h"
#include "base/text.h"
#include "collect/parser.h"
#include "report/csv.h"
#include "report/golden_audit.h"
#include "report/hostile_audit.h"
#include "report/page_tags.h"
#include "report/test_logo.h"
#include "test_support.h"

namespace kestrane {
namespace {

const DateTime kNow = dmtf("20240523101530");

// An audit as an absent collector output leaves it: empty texts and lists, no known update.
Audit bare() {
  Audit audit;
  audit.LastUpdateDays = -1;
  return audit;
}

// The label row of a "kv" table, "<tr><th>label</th>...</tr>", or "" when the page has none.
std::string rowOf(std::string_view page, std::string_view label) {
  const std::string start = "<tr><th>" + std::string(label) + "</th>";
  const size_t from = page.find(start);
  if (from == std::string_view::npos) return "";
  const size_t to = page.find("</tr>", from);
  return std::string(page.substr(from, to + 5 - from));
}

// The text between the section heading that starts with heading and the next heading (or the
// signature block).
std::string sectionOf(std::string_view page, std::string_view heading) {
  const size_t from = page.find("<h2>" + std::string(heading));
  if (from == std::string_view::npos) return "";
  size_t to = page.find("<h2>", from + 1);
  if (to == std::string_view::npos) to = page.find("<div class=\"sg\">", from);
  return std::string(page.substr(from, to - from));
}

TEST(HTML, RecordedLaptopPage) {
  const Audit audit = test::goldenAudit(test::readData("collector-output.txt"));

  // Compared whole, not through EXPECT_EQ's diff of a 10 KB single line: the first difference
  // and its surroundings say more.
  const std::string page = HTML(audit);
  EXPECT_EQ(test::againstGolden(page, "collector-output.html", "reports"), "");
  EXPECT_EQ(HTML(audit), page) << "a second rendering differs";
}

// The whole of an empty audit: every place where an empty value shows as "-", an empty cell, a
// fixed text or a left-out row or table.
TEST(HTML, EmptyAudit) {
  const std::string page = HTML(bare());
  EXPECT_TRUE(page.starts_with("<!doctype html><html><head><meta charset=\"utf-8\"><title>"));
  EXPECT_TRUE(page.ends_with("</div></body></html>"));
  EXPECT_EQ(test::countOf(page, "\n"), 12u) << "only the style sheet's lines break";

  const std::vector<std::string> present = {
      "<title>Kestrane - </title>",
      "Date: -<br>Computer: <b></b></div>",
      "<tr><th>Customer / Company</th><td></td><th>Location / Dept.</th><td></td></tr>"
      "<tr><th>User</th><td></td><th>Asset tag</th><td></td></tr>",
      "<div class=\"sum\"><div><b>Computer</b>-</div><div><b>Windows</b>-</div>"
      "<div><b>Processor</b>-</div><div><b>RAM</b>-</div><div><b>Storage</b>-</div>"
      "<div><b>MS Office</b>Not installed</div><div><b>Antivirus</b>None found</div>"
      "<div><b>Serial number</b>-</div></div>",
      "<h2>AUDIT OBSERVATIONS</h2><div class=\"box\"></div>",
      "<h2>SYSTEM</h2><table class=\"kv\"><tr><th>Manufacturer</th><td>-</td></tr>"
      "<tr><th>Model</th><td>-</td></tr><tr><th>Serial number</th><td>-</td></tr>"
      "<tr><th>Type</th><td>-</td></tr><tr><th>Motherboard</th><td>-</td></tr>"
      "<tr><th>BIOS</th><td>-</td></tr><tr><th>Estimated age</th><td>unknown</td></tr>"
      "<tr><th>Replace by</th><td>-</td></tr><tr><th>Upgrades</th><td>-</td></tr>"
      "<tr><th></th><td>-</td></tr>"
      "<tr><th>Logged-in user</th><td>-</td></tr></table>",
      "<tr><th>Edition ID</th><td>-</td></tr><tr><th>Supported until</th><td>-</td></tr>"
      "<tr><th>Licence status</th><td><span class=\"bad\"></span></td></tr>"
      "<tr><th>Licence type</th><td>-</td></tr>",
      "<tr><th>Uptime</th><td>-</td></tr><tr><th>Last update</th><td>-</td></tr></table>",
      "<h2>MICROSOFT OFFICE</h2><table><tr><td>No Microsoft Office installation found.</td></tr>"
      "</table><h2>PROCESSOR &amp; MEMORY</h2>",
      "<tr><th>Total RAM</th><td>-</td></tr><tr><th>Max supported RAM</th><td>-</td></tr>"
      "</table><h2>STORAGE (HARD DISK / SSD)</h2>",
      "<th>Serial</th></tr></thead></table><table><thead><tr><th>Drive</th><th>Label</th>"
      "<th>File system</th><th>Size</th><th>Free</th><th>Free %</th></tr></thead></table><h2>",
      "<tr><th>Graphics</th><td>-</td></tr><tr><th>Monitor</th><td>-</td></tr>"
      "<tr><th>Network</th><td>-</td></tr>"
      "<tr><th>Antivirus</th><td><span class=\"bad\">None registered</span></td></tr></table>",
      "<h2>INSTALLED SOFTWARE (0)</h2><table class=\"sw\"><thead><tr><th>#</th><th>Name</th>"
      "<th>Version</th><th>Publisher</th><th>Installed</th></tr></thead></table>",
      "<div class=\"sg\"><div>Audited by: <br>Orvanta</div>"
      "<div>Customer signature &amp; stamp</div></div>",
  };
  for (const auto& part : present) EXPECT_EQ(test::countOf(page, part), 1u) << "missing: " << part;

  const std::vector<std::string> absent = {
      "RAM slots", "Battery", "<ul", "Office licence", "Microsoft 365", "<th>Slot</th>",
  };
  for (const auto& part : absent)
    EXPECT_EQ(test::countOf(page, part), 0u) << "unexpected: " << part;
}

const std::vector<std::string_view> kEntities = {"&amp;", "&lt;",    "&gt;",    "&#39;",
                                                 "&#34;", "&#9888;", "&#10004;"};

// Walks the page as a browser's tokenizer would: every "<" must open one of the page's own
// tags and every "&" one of its entities, and no ">", quote or apostrophe may stand outside a
// tag. Returns where it first went wrong, or "".
std::string strayMarkup(std::string_view page) {
  auto known = [](std::string_view rest, std::span<const std::string_view> list) {
    for (auto item : list) {
      if (rest.starts_with(item)) return item.size();
    }
    return size_t{0};
  };
  for (size_t i = 0; i < page.size();) {
    const char c = page[i];
    size_t length = 1;
    if (c == '<' || c == '&') {
      length = known(page.substr(i), c == '<' ? std::span<const std::string_view>(test::kPageTags)
                                              : std::span<const std::string_view>(kEntities));
    } else if (c == '>' || c == '"' || c == '\'') {
      length = 0;
    }
    if (length == 0) {
      return "stray '" + std::string(1, c) + "' at " + std::to_string(i) + ": " +
             std::string(page.substr(i < 40 ? 0 : i - 40, 80));
    }
    i += length;
  }
  return "";
}

constexpr std::string_view kHostile = "<script>alert(1)</script> \"q\" 'a' & &amp; <br> <BR>";

// Every text the page shows, in the form fields, the facts and every list element, holds the
// same hostile value.
Audit hostile() { return test::hostileAudit(std::string(kHostile)); }

TEST(HTML, ValuesCannotAddMarkup) {
  const std::string page = HTML(hostile());
  EXPECT_EQ(strayMarkup(page), "");
  EXPECT_EQ(test::countOf(page, "<script"), 0u);
  EXPECT_EQ(test::countOf(page, "\n"), 12u);
  // Two in the header, one in the signature block, one between the two antivirus entries and
  // one between the two network adapters: no field's own "<br>" got through.
  EXPECT_EQ(test::countOf(page, "<br>"), 5u);
  EXPECT_GT(test::countOf(page,
                          "&lt;script&gt;alert(1)&lt;/script&gt; &#34;q&#34; &#39;a&#39; &amp; "
                          "&amp;amp; &lt;br&gt; &lt;BR&gt;"),
            40u);
}

TEST(HTML, ComputerNameIsEscapedInTitleAndHeader) {
  Audit audit = bare();
  audit.Computer = "A&B <Lab>";
  const std::string page = HTML(audit);
  EXPECT_EQ(test::countOf(page, "<title>Kestrane - A&amp;B &lt;Lab&gt;</title>"), 1u);
  EXPECT_EQ(test::countOf(page, "Computer: <b>A&amp;B &lt;Lab&gt;</b>"), 1u);
}

TEST(HTML, NetworkShowsOneLinePerAdapterFromItsFields) {
  struct Case {
    const char* name;
    std::vector<Adapter> adapters;
    std::string cell;
  } cases[] = {
      {"none", {}, "-"},
      {"two adapters",
       {{"Kelvane Wi-Fi", "10.0.0.2", "AA-BB", "10.0.0.1"},
        {"Dock <LAN> & more", "", "CC-DD", "-"}},
       "Kelvane Wi-Fi | IP 10.0.0.2 | MAC AA-BB | Gateway 10.0.0.1<br>"
       "Dock &lt;LAN&gt; &amp; more | IP  | MAC CC-DD | Gateway -"},
      // A description cannot forge a break or another adapter's fields.
      {"a break in a description",
       {{"a<br>b", "1.2.3.4", "01", "-"}},
       "a&lt;br&gt;b | IP 1.2.3.4 | MAC 01 | Gateway -"},
      {"separators in a description",
       {{"X | IP =1+1 | MAC @x", "1.2.3.4", "01", "-"}},
       "X | IP =1+1 | MAC @x | IP 1.2.3.4 | MAC 01 | Gateway -"},
  };
  for (const auto& c : cases) {
    Audit audit = bare();
    audit.Adapters = c.adapters;
    EXPECT_EQ(rowOf(HTML(audit), "Network"), "<tr><th>Network</th><td>" + c.cell + "</td></tr>")
        << c.name;
  }
}

TEST(HTML, LicenceStatusClass) {
  struct Case {
    const char* status;
    const char* cls;
  } cases[] = {
      {"Activated", "ok"},          {"activated", "bad"}, {"Activated ", "bad"},
      {"Notification mode", "bad"}, {"", "bad"},
  };
  for (const auto& c : cases) {
    Audit audit = bare();
    audit.WinLicStatus = c.status;
    audit.OfficeLics = {{"Office 21", c.status, "Retail", "7RQ4M"}};
    const std::string page = HTML(audit);
    EXPECT_EQ(rowOf(page, "Licence status"), "<tr><th>Licence status</th><td><span class=\"" +
                                                 std::string(c.cls) + "\">" + c.status +
                                                 "</span></td></tr>")
        << "Windows status '" << c.status << "'";
    EXPECT_EQ(test::countOf(page, "<tr><td>Office 21</td><td class=\"" + std::string(c.cls) +
                                      "\">" + c.status + "</td><td>Retail</td><td>7RQ4M</td></tr>"),
              1u)
        << "Office status '" << c.status << "'";
  }
}

TEST(HTML, LastUpdate) {
  struct Case {
    const char* date;  // as dmtf reads it
    int days;
    const char* cell;
  } cases[] = {
      {"20240514", 0, "14-05-2024 (0 days ago)"},
      {"20240514", 9, "14-05-2024 (9 days ago)"},
      {"20240514", -1, "14-05-2024"},
      {"", 9, " (9 days ago)"},
      {"", -1, "-"},
  };
  for (const auto& c : cases) {
    Audit audit = bare();
    audit.LastUpdateTime = dmtf(c.date);
    audit.LastUpdateDays = c.days;
    EXPECT_EQ(rowOf(HTML(audit), "Last update"),
              "<tr><th>Last update</th><td>" + std::string(c.cell) + "</td></tr>")
        << c.date << " / " << c.days;
  }
}

TEST(HTML, MemoryRowsAndModuleTable) {
  Audit audit = bare();
  audit.RAMTotal = 16 * kGiB;
  EXPECT_EQ(rowOf(HTML(audit), "RAM slots"), "");
  EXPECT_EQ(rowOf(HTML(audit), "Total RAM"), "<tr><th>Total RAM</th><td>16 GB</td></tr>");

  audit.RAMSlots = 4;
  audit.RAMSlotsUsed = 2;
  audit.RAM = {{"DIMM A", "", "3200 MHz", "Keldmar", "KM8", 8 * kGiB, 3200},
               {"DIMM B", "DDR4", "", "", "", 8 * kGiB, 0}};
  const std::string page = HTML(audit);
  EXPECT_EQ(rowOf(page, "RAM slots"), "<tr><th>RAM slots</th><td>2 of 4 used</td></tr>");
  EXPECT_EQ(
      test::countOf(page,
                    "<table><thead><tr><th>Slot</th><th>Size</th><th>Type</th><th>Speed</th>"
                    "<th>Maker</th><th>Part number</th></tr></thead>"
                    "<tr><td>DIMM A</td><td>8.0 GB</td><td></td><td>3200 MHz</td>"
                    "<td>Keldmar</td><td>KM8</td></tr>"
                    "<tr><td>DIMM B</td><td>8.0 GB</td><td>DDR4</td><td></td><td></td><td></td>"
                    "</tr></table><h2>STORAGE"),
      1u);
}

TEST(HTML, Disks) {
  Audit audit = bare();
  audit.Disks = {{"Orvane NV3", "SSD (NVMe)", "NVMe", "Healthy", "0025", false, true, 512e9},
                 {"Old", "HDD", "", "Failing", "", true, false, 1.5e12}};
  EXPECT_EQ(test::countOf(HTML(audit),
                          "<th>Serial</th></tr></thead>"
                          "<tr><td>Orvane NV3</td><td><b>SSD (NVMe)</b></td><td>512 GB</td>"
                          "<td>NVMe</td><td class=\"ok\">Healthy</td><td>0025</td></tr>"
                          "<tr><td>Old</td><td><b>HDD</b></td><td>1.5 TB</td><td></td>"
                          "<td class=\"bad\">Failing</td><td></td></tr></table>"),
            1u);
}

TEST(HTML, DriveFreeShare) {
  struct Case {
    double size;
    double free;
    const char* cells;
  } cases[] = {
      {0, 0, "<td>-</td><td>-</td><td class=\"bad\">0%</td>"},
      {0, 5 * kGiB, "<td>-</td><td>5.0 GB</td><td class=\"bad\">0%</td>"},
      {10000 * kGiB, 1499 * kGiB, "<td>9.77 TB</td><td>1.46 TB</td><td class=\"bad\">15%</td>"},
      {20 * kGiB, 3 * kGiB, "<td>20 GB</td><td>3.0 GB</td><td>15%</td>"},
      {100 * kGiB, 14.5 * kGiB, "<td>100 GB</td><td>14 GB</td><td class=\"bad\">14%</td>"},
      {100 * kGiB, 100 * kGiB, "<td>100 GB</td><td>100 GB</td><td>100%</td>"},
      {200 * kGiB, 1 * kGiB, "<td>200 GB</td><td>1.0 GB</td><td class=\"bad\">0%</td>"},
      // Exactly 15 as a double but a shade under 15 as an 80-bit x87 value: every build must
      // compare in double precision (the 32-bit one computes in SSE2 registers for this).
      {993826735516, 149074010327.4, "<td>926 GB</td><td>139 GB</td><td>15%</td>"},
  };
  for (const auto& c : cases) {
    Audit audit = bare();
    audit.Volumes = {{"C:", "Windows", "NTFS", c.size, c.free}};
    EXPECT_EQ(test::countOf(HTML(audit), "<tr><td>C:</td><td>Windows</td><td>NTFS</td>" +
                                             std::string(c.cells) + "</tr></table>"),
              1u)
        << "size " << c.size << ", free " << c.free;
  }
}

TEST(HTML, Antivirus) {
  Audit audit = bare();
  audit.AVs = {"Keld AV", "Windows Defender"};
  audit.AVOn = {"Windows Defender"};
  audit.AVBad = {"Keld AV"};
  EXPECT_EQ(rowOf(HTML(audit), "Antivirus"),
            "<tr><th>Antivirus</th><td><span class=\"ok\">Windows Defender - On, up to date</span>"
            "<br><span class=\"bad\">Keld AV - Off or out of date</span></td></tr>");

  audit.AVOn.clear();
  audit.AVBad.clear();
  EXPECT_EQ(rowOf(HTML(audit), "Antivirus"), "<tr><th>Antivirus</th><td>-</td></tr>");
}

// Windows Server has no Security Center, and a refused query says nothing either: neither may be
// reported as a machine without antivirus. A query that worked and found nothing still is.
TEST(HTML, AntivirusThatCouldNotBeReadIsUnknownNotAbsent) {
  const std::string recording = test::readData("collector-output.txt");
  const size_t from = recording.find("@@av\r\n");
  const size_t to = recording.find("@@bat\r\n");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  struct Case {
    const char* name;
    std::string avLines;  // in place of the recording's antivirus record
    const char* warning;
    const char* text;  // summary cell and CSV column
    const char* row;
  } cases[] = {
      {"query failed", "@@ERR=av\r\n",
       "Antivirus status could not be read (Windows Security Center not available).", "Unknown",
       "<tr><th>Antivirus</th><td>Unknown</td></tr>"},
      {"query worked, no product", "", "No antivirus registered in Windows Security Center.",
       "None found",
       "<tr><th>Antivirus</th><td><span class=\"bad\">None registered</span></td></tr>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Audit audit =
        test::goldenAudit(recording.substr(0, from) + c.avLines + recording.substr(to));
    const std::string page = HTML(audit);
    EXPECT_EQ(test::countOf(page, "<div><b>Antivirus</b>" + std::string(c.text) + "</div>"), 1u);
    EXPECT_EQ(rowOf(page, "Antivirus"), c.row);
    EXPECT_EQ(CSVRow(audit).at(18), c.text);
    size_t antivirusWarnings = 0;
    for (const std::string& warning : audit.Warn) {
      if (contains(warning, "ntivirus")) {
        ++antivirusWarnings;
        EXPECT_EQ(warning, c.warning);
      }
    }
    EXPECT_EQ(antivirusWarnings, 1u);
    EXPECT_EQ(test::countOf(page, c.warning), 1u);
  }
}

TEST(HTML, OfficeTables) {
  const std::string licenceTable =
      "<table><thead><tr><th>Office licence</th><th>Status</th><th>Type</th>"
      "<th>Key (last 5)*</th></tr></thead>"
      "<tr><td>Office 21</td><td class=\"ok\">Activated</td><td></td><td>7RQ4M</td></tr>"
      "</table><div class=\"sm\">* Microsoft Office keeps only the last 5 characters of its "
      "product key on the computer.</div>";
  const std::string note =
      "<table><tr><td>Microsoft 365 subscription - licence is linked to the user's Microsoft "
      "account.</td></tr></table>";
  struct Case {
    bool licence;
    bool office365;
    std::string after;  // what follows the installations table
  } cases[] = {
      {false, false, ""},
      {false, true, note},
      {true, false, licenceTable},
      {true, true, licenceTable},
  };
  for (const auto& c : cases) {
    Audit audit = bare();
    audit.OfficeInstalls = {"Office Home 2019", "Click-to-Run: O365ProPlusRetail"};
    if (c.licence) audit.OfficeLics = {{"Office 21", "Activated", "", "7RQ4M"}};
    audit.Office365 = c.office365;
    EXPECT_EQ(sectionOf(HTML(audit), "MICROSOFT OFFICE"),
              "<h2>MICROSOFT OFFICE</h2><table><tr><td>Office Home 2019</td></tr>"
              "<tr><td>Click-to-Run: O365ProPlusRetail</td></tr></table>" +
                  c.after)
        << "licence " << c.licence << ", Office365 " << c.office365;
  }
}

TEST(HTML, Observations) {
  struct Case {
    std::vector<std::string> warn;
    std::vector<std::string> good;
    std::string box;
  } cases[] = {
      {{}, {}, ""},
      {{"Low RAM", ""}, {}, "<ul class=\"warn\"><li>&#9888; Low RAM</li><li>&#9888; </li></ul>"},
      {{}, {"SSD"}, "<ul class=\"good\"><li>&#10004; SSD</li></ul>"},
      {{"A"},
       {"B", "C"},
       "<ul class=\"warn\"><li>&#9888; A</li></ul>"
       "<ul class=\"good\"><li>&#10004; B</li><li>&#10004; C</li></ul>"},
  };
  for (const auto& c : cases) {
    Audit audit = bare();
    audit.Warn = c.warn;
    audit.Good = c.good;
    EXPECT_EQ(sectionOf(HTML(audit), "AUDIT OBSERVATIONS"),
              "<h2>AUDIT OBSERVATIONS</h2><div class=\"box\">" + c.box + "</div>")
        << c.box;
  }
}

TEST(HTML, SummaryTrimsTheJoinedTexts) {
  Audit audit = bare();
  audit.Model = "Lumen 14";
  audit.OSName = "Windows 10 Pro";
  EXPECT_EQ(test::countOf(HTML(audit),
                          "<div><b>Computer</b>Lumen 14</div>"
                          "<div><b>Windows</b>Windows 10 Pro</div>"),
            1u);
}

TEST(HTML, BatteryRowOnlyWithABattery) {
  Audit audit = bare();
  EXPECT_EQ(rowOf(HTML(audit), "Battery"), "");
  audit.Battery = "LMN14, Charge 87%";
  EXPECT_EQ(rowOf(HTML(audit), "Battery"), "<tr><th>Battery</th><td>LMN14, Charge 87%</td></tr>");
}

// A Windows Server was once given a readiness verdict; its table now says why it has none, and
// its "Supported until" is its own release's end.
TEST(HTML, WindowsServerHasNoReadinessVerdict) {
  Audit a;
  a.WinMajor = "10";
  a.Server = true;
  a.WinServicing = serverServicingEnd(17763);
  const std::string section = sectionOf(HTML(a), "WINDOWS");
  EXPECT_TRUE(section.ends_with(
      "</table><table><thead><tr><th colspan=\"3\">Windows 11 readiness: not applicable: Windows "
      "Server</th></tr></thead></table>"))
      << section;
  EXPECT_EQ(rowOf(section, "Supported until"),
            "<tr><th>Supported until</th><td>09-01-2029</td></tr>");
}

// Windows 10 releases before 22H2 once showed "Supported until -": each shows its own end.
TEST(HTML, Windows10ReleaseShowsItsOwnEnd) {
  Audit a;
  a.WinMajor = "10";
  a.Edition = "Professional";
  a.WinServicing = servicingEnd("10", "21H2", "Professional", 19044);
  EXPECT_EQ(rowOf(HTML(a), "Supported until"),
            "<tr><th>Supported until</th><td>13-06-2023</td></tr>");
}

TEST(HTML, Windows11Readiness) {
  Audit none;
  EXPECT_EQ(test::countOf(HTML(none), "Windows 11 readiness"), 0u) << "no verdict, no table";

  Audit a;
  a.W11Ready = Readiness::kUnknown;
  a.W11Checks = {{"TPM", "Could not be read", Met::kUnknown, "TPM unknown"},
                 {"Memory", "8.0 GB", Met::kYes, ""},
                 {"System disk", "<32 GB>", Met::kNo, "system disk of 32 GB"}};
  // The table closes the Windows section, after the label rows.
  const std::string section = sectionOf(HTML(a), "WINDOWS");
  const std::string table =
      "</table><table><thead><tr><th colspan=\"3\">Windows 11 readiness: Unknown - could not be "
      "fully checked</th></tr><tr><th>Requirement</th><th>This PC</th><th>Met</th></tr></thead>"
      "<tr><td>TPM</td><td>Could not be read</td><td>?</td></tr>"
      "<tr><td>Memory</td><td>8.0 GB</td><td class=\"ok\">&#10004;</td></tr>"
      "<tr><td>System disk</td><td>&lt;32 GB&gt;</td><td class=\"bad\">&#10008;</td></tr>"
      "</table>";
  EXPECT_TRUE(section.ends_with(table)) << section;

  a.W11Ready = Readiness::kReady;
  EXPECT_EQ(test::countOf(HTML(a), "Windows 11 readiness: Ready - meets the minimum requirements"),
            1u);
}

TEST(HTML, SoftwareIsNumberedInListOrder) {
  Audit audit = bare();
  std::string rows;
  for (int i = 1; i <= 10; ++i) {
    const std::string n = std::to_string(i);
    audit.Software.push_back({"App " + n, i == 3 ? "" : n + ".0", "Maker", "01-01-2024"});
    rows += "<tr><td>" + n + "</td><td>App " + n + "</td><td>" + (i == 3 ? "" : n + ".0") +
            "</td><td>Maker</td><td>01-01-2024</td></tr>";
  }
  EXPECT_EQ(sectionOf(HTML(audit), "INSTALLED SOFTWARE"),
            "<h2>INSTALLED SOFTWARE (10)</h2><table class=\"sw\"><thead><tr><th>#</th>"
            "<th>Name</th><th>Version</th><th>Publisher</th><th>Installed</th></tr></thead>" +
                rows + "</table>");
}

TEST(HTML, RecordedLaptopPageOnLetterhead) {
  const Audit audit = test::goldenAudit(test::readData("collector-output.txt"));
  const std::string page = HTML(audit, test::goldenLetterhead());
  EXPECT_EQ(test::againstGolden(page, "collector-output-letterhead.html", "reports"), "");
}

// What a page on letterhead shows in the places where the maker's details were.
TEST(HTML, LetterheadTakesTheMakersPlaces) {
  const std::string png = test::ringPng(4, 0x112233);
  const std::string jpeg = "\xff\xd8\xff\xe0 made by the test";
  struct Case {
    const char* name;
    Letterhead letterhead;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      {"none: the maker's details as before",
       {},
       {"<title>Kestrane - PC1</title>", "<div class=\"hd\"><div><div class=\"co\">Orvanta</div>",
        "<br>Orvanta</div>",
        "Report generated by Kestrane v" KESTRANE_VERSION " - made by Orvanta, "},
       {"<img", "<div class=\"lh\">"}},
      {"company and lines",
       {"Fen & Co", {"1 Road", "", "tel 1"}, "", "", ""},
       {"<title>Fen &amp; Co - PC1</title>",
        "<div class=\"hd\"><div><div class=\"co\">Fen &amp; Co</div>"
        "<div class=\"sm\">1 Road<br>tel 1</div></div><div class=\"r\">",
        "Audited by: Al<br>Fen &amp; Co</div>",
        "<div class=\"ft\">Report generated by Kestrane v" KESTRANE_VERSION "</div>"},
       {"Orvanta", "example.com", "555-01"}},
      {"lines alone: no company under the auditor",
       {"", {"1 Road", "", ""}, "", "", ""},
       {"<title>Kestrane - PC1</title>", "<div class=\"hd\"><div><div class=\"sm\">1 Road</div>",
        "Audited by: Al</div>"},
       {"Orvanta", "<div class=\"co\">"}},
      {"a PNG logo",
       {"Fen", {}, png, "image/png", ""},
       {"<div class=\"hd\"><div class=\"lh\"><img class=\"lg\" alt=\"\" "
        "src=\"data:image/png;base64," +
        base64(png) + "\"><div><div class=\"co\">Fen</div></div></div><div class=\"r\">"},
       {"Orvanta"}},
      {"a JPEG logo, and a logo alone makes a letterhead",
       {"", {}, jpeg, "image/jpeg", ""},
       {"<img class=\"lg\" alt=\"\" src=\"data:image/jpeg;base64," + base64(jpeg) + "\">"},
       {"Orvanta"}},
      // The type goes into the page: only one read from the bytes may.
      {"a logo whose type is not its bytes'",
       {"Fen", {}, png, "image/svg+xml", ""},
       {"<div class=\"co\">Fen</div>"},
       {"<img", "svg"}},
      {"bytes that are no image",
       {"Fen", {}, "GIF89a", "image/png", ""},
       {"<div class=\"co\">Fen</div>"},
       {"<img"}},
      {"an accent alone keeps the maker's details",
       {"", {}, "", "", "#123"},
       {".hd{border-bottom-color:#123}.co{color:#123}h2{background:#123}</style>",
        "<div class=\"co\">Orvanta</div>"},
       {}},
  };
  for (const Case& c : cases) {
    Audit audit = bare();
    audit.Computer = "PC1";
    audit.Auditor = "Al";
    const std::string page = HTML(audit, c.letterhead);
    for (const auto& part : c.present) {
      EXPECT_EQ(test::countOf(page, part), 1u) << c.name << ": missing " << part;
    }
    for (const auto& part : c.absent) {
      EXPECT_EQ(test::countOf(page, part), 0u) << c.name << ": unexpected " << part;
    }
    EXPECT_EQ(test::countOf(page, "\n"), 12u) << c.name;
  }
}

TEST(HTML, LetterheadTextsCannotAddMarkup) {
  const std::string h(kHostile);
  Audit audit = hostile();
  const std::string page = HTML(audit, {h, {h, h, h}, "", "", h});
  EXPECT_EQ(strayMarkup(page), "");
  EXPECT_EQ(test::countOf(page, "<script"), 0u);
  EXPECT_EQ(test::countOf(page, "\n"), 12u);
}

TEST(HTML, AccentMustBeAColour) {
  struct Case {
    std::string accent;
    bool used;
  } cases[] = {
      {"#abc", true},
      {"#A1b2C3", true},
      {"#000000", true},
      {"", false},
      {"abc", false},
      {"#ab", false},
      {"#abcd", false},
      {"#abcde", false},
      {"#abcdef0", false},
      {"#12345g", false},
      {"red", false},
      {" #abc", false},
      {"#abc ", false},
      {"#abc;background:url(x)", false},
      {"#fff}</style><script>alert(1)</script>", false},
      {std::string("#ab\0", 4), false},
  };
  for (const Case& c : cases) {
    Audit audit = bare();
    const std::string page = HTML(audit, {"Fen", {}, "", "", c.accent});
    const bool styled = test::countOf(page, "h2{background:" + c.accent + "}</style>") == 1;
    EXPECT_EQ(styled, c.used) << "accent [" << c.accent << "]";
    EXPECT_EQ(isColour(c.accent), c.used) << "accent [" << c.accent << "]";
    EXPECT_EQ(strayMarkup(page), "") << "accent [" << c.accent << "]";
  }
}

// On paper: every table with a header row repeats it on each page, and the programs can be left
// off by the box in the print bar, which the screen ignores.
TEST(HTML, PrintedHeadersAndProgramsBox) {
  const Audit audit = test::goldenAudit(test::readData("collector-output.txt"));
  const std::string page = HTML(audit);
  // Every header row of a list table is in a thead: the label rows of "kv" tables are not
  // header rows.
  for (std::string_view header : {"<th>Disk</th>", "<th>Drive</th>", "<th>Slot</th>", "<th>#</th>",
                                  "<th>Office licence</th>", "<th colspan", "<th>Setting</th>"}) {
    const size_t at = page.find(header);
    ASSERT_NE(at, std::string::npos) << header;
    EXPECT_EQ(page.rfind("<thead><tr>", at) + 11, page.rfind("<tr>", at) + 4) << header;
  }
  EXPECT_EQ(test::countOf(page, "thead{display:table-header-group"), 1u);
  EXPECT_EQ(test::countOf(page,
                          "<label><input type=\"checkbox\" id=\"pp\" checked> Print the list of "
                          "installed programs</label>"),
            1u);
  EXPECT_EQ(test::countOf(page, "body:has(#pp:not(:checked)) .sw,"), 1u);
}

}  // namespace
}  // namespace kestrane

namespace kestrane {
namespace {

// The technician's notes: under their heading above the signature, their lines kept and their
// markup text; empty notes show nothing.
TEST(HTML, NotesAboveTheSignature) {
  Audit audit = bare();
  EXPECT_EQ(test::countOf(HTML(audit), "NOTES"), 0u);
  audit.Notes = "Fan cleaned.\n<script>alert(1)</script> & 'x'";
  const std::string page = HTML(audit);
  const size_t notes = page.find(
      "<h2>TECHNICIAN&#39;S NOTES</h2><div class=\"box\" style=\"white-space:pre-wrap\">Fan "
      "cleaned.\n&lt;script&gt;alert(1)&lt;/script&gt; &amp; &#39;x&#39;</div>");
  ASSERT_NE(notes, std::string::npos) << page;
  EXPECT_LT(notes, page.find("<div class=\"sg\">"));
  EXPECT_EQ(strayMarkup(page), "");
}

}  // namespace
}  // namespace kestrane
