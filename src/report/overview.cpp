#include "report/overview.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assess/rules.h"
#include "audit/audit.h"
#include "audit/changes.h"
#include "audit/lifecycle.h"
#include "audit/values.h"
#include "base/casemap.h"
#include "base/maker.h"
#include "base/text.h"
#include "base/zone.h"
#include "report/overview_plan.h"
#include "report/overview_security.h"
#include "report/overview_visit.h"
#include "report/page.h"

namespace kestrane {

namespace {

// Shorter names for the site's parts in the drawing below.
using ReadFile = SiteFile;
using PcRow = SitePc;
using UnreadFile = UnplacedFile;

// Added to the report's style sheet: the glance boxes, the action list, the table of PCs (small
// enough for all its columns on A4, its header repeated on every printed page) and the colours
// of the charts, printed as shown.
constexpr std::string_view kOverviewStyle =
    "\n@page{size:A4;margin:12mm}"
    ".gl{display:grid;grid-template-columns:1fr 1fr 1fr;gap:10px;margin-top:8px}"
    ".gl>div{border:1px solid #cfd6de;padding:8px 10px;break-inside:avoid}"
    ".gl h3{font-size:12px;margin:0 0 "
    "6px}.bar{display:block;width:100%;height:24px}.key{vertical-align:-1px}"
    ".gl ul{list-style:none;padding:0;margin:6px 0 0;font-size:11.5px}.gl li{margin:2px 0}"
    "svg{-webkit-print-color-adjust:exact;print-color-adjust:exact}"
    ".act h3{font-size:12.5px;margin:10px 0 2px}.act ul{margin:2px 0 6px}"
    ".act li{margin:2px 0;break-inside:avoid}"
    ".pcs{font-size:10.5px}.pcs th,.pcs td{padding:3px 4px}.pcs a{color:#0b4f8a}"
    "thead{display:table-header-group}tr{break-inside:avoid}.soon{color:#9a5b00;font-weight:600}"
    ".nw{white-space:nowrap}"
    "@media print{.gl>div,.act li{break-inside:avoid}}";

// Support, readiness and observations: one colour each, also in the legends.
constexpr std::string_view kGreen = "#2e8b57";
constexpr std::string_view kAmber = "#e0a030";
constexpr std::string_view kRed = "#c0392b";
constexpr std::string_view kGrey = "#a0a8b0";

struct Slice {
  std::string_view label;
  std::string_view colour;
  int count;
};

// A bar of 300 units split in proportion to the counts, every part that counts at least 1 wide,
// with its legend: a picture that needs no script and prints as it shows.
void chart(Page& page, std::string_view title, const std::vector<Slice>& slices,
           std::string_view empty) {
  page.raw("<div><h3>").text(title).raw("</h3>");
  int total = 0;
  for (const Slice& s : slices) total += s.count;
  if (total == 0) {
    page.raw("<p class=\"sm\">").text(empty).raw("</p></div>");
    return;
  }
  constexpr int kWidth = 300;
  page.raw(
          "<svg class=\"bar\" viewBox=\"0 0 300 24\" preserveAspectRatio=\"none\" role=\"img\" "
          "aria-label=\"")
      .text(title)
      .raw("\">");
  int x = 0, before = 0;
  for (const Slice& s : slices) {
    if (s.count == 0) continue;
    before += s.count;
    const int end = before == total ? kWidth : std::max(x + 1, kWidth * before / total);
    page.raw("<rect x=\"")
        .number(x)
        .raw("\" y=\"0\" width=\"")
        .number(end - x)
        .raw("\" height=\"24\" fill=\"")
        .raw(s.colour)
        .raw("\"/>");
    x = end;
  }
  page.raw("</svg><ul>");
  for (const Slice& s : slices) {
    page.raw(
            "<li><svg class=\"key\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\"><rect "
            "width=\"10\" "
            "height=\"10\" fill=\"")
        .raw(s.colour)
        .raw("\"/></svg> ")
        .text(s.label)
        .raw(": <b>")
        .number(s.count)
        .raw("</b></li>");
  }
  page.raw("</ul></div>");
}

std::string dateOnly(DateTime t) { return fdate(t, false); }

// The heading, in one place, so that it can take a letterhead like the report's.
void heading(Page& page, const Site& site, DateTime now, const Letterhead& letterhead) {
  std::vector<std::string> locations, auditors;
  std::vector<std::string> seenLocations, seenAuditors;
  const auto add = [](std::vector<std::string>& list, std::vector<std::string>& seen,
                      std::string_view value) {
    const std::string text = trimmed(value);
    if (text.empty()) return;
    std::string key = toLower(text);
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) return;
    seen.push_back(std::move(key));
    list.push_back(text);
  };
  DateTime first, last;
  for (const PcRow& pc : site.pcs) add(locations, seenLocations, pc.latest->audit.Location);
  for (const ReadFile* f : site.files) {
    add(auditors, seenAuditors, f->audit.Auditor);
    const DateTime d = f->audit.Date;
    if (d.isZero()) continue;
    if (first.isZero() || d < first) first = d;
    if (d > last) last = d;
  }
  std::string range = dateOnly(first);
  if (dateOnly(last) != range) range += " to " + dateOnly(last);

  page.raw("<!doctype html><html><head><meta charset=\"utf-8\"><title>");
  if (!letterhead.company.empty()) page.text(letterhead.company).text(" - ");
  page.text(site.customer.empty() ? "Site Overview" : "Site Overview - " + site.customer);
  // The title is the name a PDF printer suggests: with the day, two visits' PDFs differ.
  if (!now.isZero()) page.text(" - ").text(dateOnly(now));
  page.raw("</title><style>")
      .raw(kReportStyle)
      .raw(kOverviewStyle)
      .raw(letterheadStyle(letterhead))
      .raw("</style></head><body><div class=\"s\">");
  headingBlock(page, letterhead);
  page.raw("<div class=\"r\"><div class=\"t\">SITE OVERVIEW</div><div class=\"sm\">Customer: <b>")
      .text(site.customer.empty() ? "-" : site.customer)
      .raw("</b><br>PCs: <b>")
      .number(static_cast<int>(site.pcs.size()))
      .raw("</b></div></div></div>");
  page.raw("<table class=\"kv\">")
      .pairRow("Customer / Company", site.customer, "Location(s)", join(locations, ", "))
      .pairRow("Audits", range, "Audited by", join(auditors, ", "))
      .raw("</table>");
}

// "Windows 10 Pro 22H2": the name without the maker's, which every PC of the table shares.
std::string windowsName(const Audit& a) {
  std::string name = trimmed(a.OSName);
  if (name.starts_with("Microsoft ")) name.erase(0, 10);
  if (!trimSpace(a.WinRelease).empty()) name += " " + trimmed(a.WinRelease);
  return name;
}

// How each Windows support state is shown, in the order of the enumeration.
struct SupportLook {
  std::string_view label;
  std::string_view colour;  // in the chart
  std::string_view cell;    // the table cell's opening tag
};
constexpr SupportLook kSupportLooks[] = {
    {"Unknown", kGrey, "<td>"},
    {"Supported", kGreen, "<td class=\"ok\">"},
    {"Ends within 6 months", kAmber, "<td class=\"soon\">"},
    {"No longer supported", kRed, "<td class=\"bad\">"},
};

const SupportLook& lookOf(Support s) { return kSupportLooks[static_cast<int>(s)]; }

void glance(Page& page, const Site& site, const CivilTime& today) {
  int support[std::size(kSupportLooks)] = {};
  int ready = 0, notReady = 0, unknownReady = 0;
  int observed = 0;
  int standings[3] = {};  // by SecurityStanding
  // The releases behind the first chart.
  std::map<std::string, std::pair<int, Support>> releases;
  for (const PcRow& pc : site.pcs) {
    const Audit& a = pc.latest->audit;
    const Support s = windowsSupport(a, today).state;
    ++support[static_cast<int>(s)];
    auto& release = releases[windowsName(a)];
    ++release.first;
    release.second = s;
    const std::string_view major = trimSpace(a.WinMajor);
    if (!major.empty() && major != "11" && !a.Server) {
      ++(a.W11Ready == Readiness::kReady      ? ready
         : a.W11Ready == Readiness::kNotReady ? notReady
                                              : unknownReady);
    }
    if (pc.latest->observations > 0) ++observed;
    ++standings[static_cast<int>(securityStanding(securityPosture(a.Security)))];
  }
  page.raw("<h2>AT A GLANCE</h2><div class=\"gl\">");
  std::vector<Slice> slices;
  for (const Support s :
       {Support::kSupported, Support::kEndingSoon, Support::kEnded, Support::kUnknown}) {
    slices.push_back({lookOf(s).label, lookOf(s).colour, support[static_cast<int>(s)]});
  }
  chart(page, "Windows support", slices, "No PCs.");
  chart(page, "Windows 11 readiness (PCs on Windows 10 or older)",
        {{"Ready", kGreen, ready}, {"Not ready", kRed, notReady}, {"Unknown", kGrey, unknownReady}},
        "Every PC runs Windows 11 already.");
  const int total = static_cast<int>(site.pcs.size());
  chart(page, "PCs with observations",
        {{"With at least one observation", kRed, observed},
         {"Without observations", kGreen, total - observed}},
        "No PCs.");
  chart(page, "Security checks",
        {{"All in order", kGreen, standings[static_cast<int>(SecurityStanding::kInOrder)]},
         {"With risky settings", kRed, standings[static_cast<int>(SecurityStanding::kRisky)]},
         {"Not all read", kGrey, standings[static_cast<int>(SecurityStanding::kUnread)]}},
        "No PCs.");
  page.raw("</div>");
  const std::string change = securityChangeText(site);
  if (!change.empty()) page.raw("<p>").text(change).raw("</p>");

  // Most PCs first.
  std::vector<std::pair<std::string, std::pair<int, Support>>> rows(releases.begin(),
                                                                    releases.end());
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& x, const auto& y) { return x.second.first > y.second.first; });
  page.raw("<table><thead><tr><th>Windows</th><th>PCs</th><th>Support</th></tr></thead><tbody>");
  for (const auto& [name, entry] : rows) {
    page.raw("<tr>")
        .cell(name.empty() ? "Unknown" : name)
        .raw("<td>")
        .number(entry.first)
        .raw("</td>")
        .raw(lookOf(entry.second).cell)
        .text(lookOf(entry.second).label)
        .raw("</td></tr>");
  }
  page.raw("</tbody></table>");
}

void actionList(Page& page, const Site& site, const CivilTime& today) {
  page.raw("<h2>WHAT TO DO FIRST</h2><div class=\"box act\">");
  bool any = false;
  bool open = false;
  Urgency group = Urgency::kFix;
  for (const Action& action : actions()) {
    // The PCs by the day that ends the line's text, earliest first; one day "" for the others.
    std::map<std::pair<int64_t, std::string>, std::vector<std::string>> lines;
    for (const PcRow& pc : site.pcs) {
      const Audit& a = pc.latest->audit;
      if (!action.holds(a, today)) continue;
      std::pair<int64_t, std::string> day{0, ""};
      if (action.byLastDay) {
        const CivilTime last = windowsSupport(a, today).lastDay;
        day = {daysFromCivil(last.year, last.month, last.day), dayText(last)};
      }
      lines[day].push_back(trimSpace(a.Computer).empty() ? "(no name)" : a.Computer);
    }
    for (const auto& [day, names] : lines) {
      if (!open || action.urgency != group) {
        if (open) page.raw("</ul>");
        page.raw("<h3>").text(urgencyName(action.urgency)).raw("</h3><ul>");
        open = true;
        group = action.urgency;
      }
      any = true;
      page.raw("<li><b>").text(action.text);
      if (action.byLastDay) page.text(" ").text(day.second);
      page.raw("</b> (")
          .number(static_cast<int>(names.size()))
          .raw("): ")
          .text(join(names, ", "))
          .raw("</li>");
    }
  }
  if (open) page.raw("</ul>");
  if (!any) page.raw("<p>Nothing to replace, upgrade or fix.</p>");
  page.raw("</div>");
}

// The link to a report beside the overview: its file name, every byte but the unreserved ones
// percent-encoded, so that blanks, "#" and "%" in names reach the browser as the name.
std::string relativeLink(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string link;
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
        b == '.' || b == '_' || b == '~') {
      link += c;
    } else {
      link += '%';
      link += kHex[b >> 4];
      link += kHex[b & 15];
    }
  }
  return link;
}

std::string supportText(const SupportVerdict& v) {
  const std::string day = dayText(v.lastDay);
  switch (v.state) {
    case Support::kSupported:
      return v.lastDay.year == 0 ? "Supported" : "Until " + day;
    case Support::kEndingSoon:
      return "Ends " + day;
    case Support::kEnded:
      return v.lastDay.year == 0 ? "Ended" : "Ended " + day;
    case Support::kUnknown:
      break;
  }
  return "-";
}

std::string readinessText(const Audit& a) {
  switch (a.W11Ready) {
    case Readiness::kReady:
      return "Ready";
    case Readiness::kNotReady:
      return "Not ready";
    case Readiness::kUnknown:
      return "Unknown";
    case Readiness::kNone:
      break;
  }
  if (a.Server) return "Not applicable";
  // One mark, one meaning: "-" would say both "already there" and "not known".
  const std::string_view major = trimSpace(a.WinMajor);
  return major == "11" ? "On Windows 11" : major.empty() ? "?" : "Unknown";
}

// One PC's row as the cells of the table of PCs see it.
struct PcLine {
  const PcRow& pc;
  const Audit& audit;
  const CivilTime& today;
  const Visit& visit;
};

struct PcColumn {
  std::string_view heading;
  void (*cell)(Page&, const PcLine&);
};

// The table of PCs' columns in their order: each heading with the cell that goes under it. The
// only place they are named.
constexpr PcColumn kPcColumns[] = {
    {"Computer",
     [](Page& page, const PcLine& l) {
       const std::string& report = l.pc.latest->report;
       const std::string computer =
           trimSpace(l.audit.Computer).empty() ? "(no name)" : l.audit.Computer;
       page.raw("<td>");
       if (!report.empty()) {
         page.raw("<a href=\"").text(relativeLink(report)).raw("\">").text(computer).raw("</a>");
       } else {
         page.text(computer);
       }
       if (!trimSpace(l.audit.Notes).empty()) page.raw("<br><span class=\"sm\">see notes</span>");
       page.raw("</td>");
     }},
    {"User", [](Page& page, const PcLine& l) { page.cell(l.audit.User); }},
    // As the technician typed them: where the PC stands and the customer's own tag for it.
    {"Location", [](Page& page, const PcLine& l) { page.cell(l.audit.Location); }},
    {"Asset tag", [](Page& page, const PcLine& l) { page.cell(l.audit.Asset); }},
    {"Type", [](Page& page, const PcLine& l) { page.cell(l.audit.Type); }},
    {"Maker and model",
     [](Page& page, const PcLine& l) { page.cell(trimmed(l.audit.Maker + " " + l.audit.Model)); }},
    {"Windows", [](Page& page, const PcLine& l) { page.cell(windowsName(l.audit)); }},
    {"Supported until",
     [](Page& page, const PcLine& l) {
       const SupportVerdict support = windowsSupport(l.audit, l.today);
       page.raw(lookOf(support.state).cell).text(supportText(support)).raw("</td>");
     }},
    {"Windows 11",
     [](Page& page, const PcLine& l) {
       const std::string ready = readinessText(l.audit);
       if (l.audit.W11Ready == Readiness::kNotReady) {
         page.statusCell(false, ready);
       } else {
         page.cell(ready);
       }
     }},
    {"RAM", [](Page& page, const PcLine& l) { page.cell(sizeText(l.audit.RAMTotal)); }},
    {"Storage", [](Page& page, const PcLine& l) { page.cell(l.audit.diskText()); }},
    {"C: free",
     [](Page& page, const PcLine& l) {
       const Volume* c = systemDrive(l.audit);
       const std::string free =
           c ? sizeText(c->Free) + " (" + wholePercent(freePercent(*c)) + ")" : std::string("-");
       if (c && lowFreeSpace(*c)) {
         page.statusCell(false, free);
       } else {
         page.cell(free);
       }
     }},
    {"Antivirus",
     [](Page& page, const PcLine& l) {
       const Audit& a = l.audit;
       if (antivirus(a) == Antivirus::kOn) {
         page.cell(join(a.AVOn, ", "));
       } else {
         page.statusCell(false,
                         antivirus(a) == Antivirus::kOff ? a.avText() + " (off)" : a.avText());
       }
     }},
    {"Security",
     [](Page& page, const PcLine& l) {
       const SecurityPosture p = securityPosture(l.audit.Security);
       switch (securityStanding(p)) {
         case SecurityStanding::kInOrder:
           page.statusCell(true, postureText(p));
           break;
         case SecurityStanding::kRisky:
           page.statusCell(false, postureText(p));
           break;
         case SecurityStanding::kUnread:
           page.cell(postureText(p));
           break;
       }
     }},
    {"Obs.",
     [](Page& page, const PcLine& l) {
       // More observations than at the audit before: the PC got worse since the last visit.
       const bool grew = l.pc.latest->observationsGrew;
       page.raw(grew ? "<td class=\"bad\">" : "<td>").number(l.pc.latest->observations);
       if (grew) page.raw(" &#9650;");
       page.raw("</td>");
     }},
    {"Latest audit",
     [](Page& page, const PcLine& l) {
       const Audit& a = l.audit;
       // A date broken at its hyphens made each row several lines high on paper.
       page.raw("<td><span class=\"nw\">").text(dateOnly(a.Date)).raw("</span>");
       if (l.visit.notSeen(l.pc)) page.raw("<br><b>not seen this visit</b>");
       if (l.pc.audits > 1) {
         page.raw("<br><span class=\"sm\">audited ").number(l.pc.audits).raw(" times</span>");
       }
       if (a.Changes && a.Previous) {
         const int changes = l.pc.latest->changes;
         page.raw("<br><span class=\"sm\">")
             .number(changes)
             .text(changes == 1 ? " change since " : " changes since ")
             .text(dateOnly(a.Previous->Date))
             .raw("</span>");
       }
       page.raw("</td>");
     }},
};

void pcTable(Page& page, const Site& site, const CivilTime& today, const Visit& visit) {
  page.raw("<h2>ALL PCS (")
      .number(static_cast<int>(site.pcs.size()))
      .raw(")</h2><table class=\"pcs\"><thead><tr>");
  for (const std::string_view heading : overviewHeadings())
    page.raw("<th>").text(heading).raw("</th>");
  page.raw("</tr></thead><tbody>");
  // The most urgent first, so that on paper the worst PC is never on page two; by name within.
  const std::vector<Action> all = actions();
  std::vector<std::pair<int, const PcRow*>> rows;
  for (const PcRow& pc : site.pcs) {
    int rank = static_cast<int>(Urgency::kFix) + 1;
    for (const Action& action : all) {
      if (action.holds(pc.latest->audit, today)) {
        rank = std::min(rank, static_cast<int>(action.urgency));
      }
    }
    rows.emplace_back(rank, &pc);
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& [rank, row] : rows) {
    const PcRow& pc = *row;
    const PcLine line{pc, pc.latest->audit, today, visit};
    page.raw("<tr>");
    for (const PcColumn& column : kPcColumns) column.cell(page, line);
    page.raw("</tr>");
  }
  page.raw("</tbody></table>");
  const auto grew = [](const PcRow& pc) { return pc.latest->observationsGrew; };
  if (std::any_of(site.pcs.begin(), site.pcs.end(), grew)) grewLegend(page);
}

void footnote(Page& page, const Site& site) {
  if (site.unread.empty()) return;
  page.raw("<h2>DATA FILES NOT READ (")
      .number(static_cast<int>(site.unread.size()))
      .raw(")</h2><table><thead><tr><th>File</th><th>Why</th></tr></thead><tbody>");
  for (const UnreadFile* u : site.unread)
    page.raw("<tr>").cell(u->name).cell(u->reason).raw("</tr>");
  page.raw("</tbody></table>");
}

// The technician's hint at a PC whose clock is ahead; the audit is on no row.
void aheadNote(Page& page, const Site& site) {
  for (const SiteFile* f : site.ahead) {
    page.raw("<p class=\"sm\">")
        .text(f->name)
        .text(": dated after this overview: check the clock of ")
        .text(f->audit.Computer)
        .raw("</p>");
  }
}

// The footer's start, with the credit that tells an overview from any other page.
constexpr std::string_view kFooter = "<div class=\"ft\">";
constexpr std::string_view kCredit = "Site overview made by " KESTRANE_PRODUCT " v";

void closing(Page& page, DateTime now, const Letterhead& letterhead) {
  page.raw(kFooter)
      .text(kCredit)
      .text(KESTRANE_VERSION " on ")
      .text(dateOnly(now))
      .text(" from the data files in the report folder");
  // On a letterhead the credit names the program only: the customer calls the technician.
  if (!letterhead.set()) {
    page.text(" - made by " KESTRANE_MAKER ", " KESTRANE_MAKER_PHONE ", " KESTRANE_MAKER_WEB);
  }
  page.raw("</div>");
  page.raw(
      "<p class=\"np\" style=\"text-align:center\"><button onclick=\"print()\" "
      "style=\"padding:9px 28px;font-size:14px\">Print / Save as PDF</button></p>");
  page.raw("</div></body></html>");
}

}  // namespace

std::string overviewHtml(const Site& site, DateTime now, const Letterhead& letterhead) {
  for (const SitePc& pc : site.pcs) now = std::max(now, pc.latest->audit.Date);
  const CivilTime today = now.isZero() ? CivilTime{} : instantToLocal(now.unixSeconds());
  Page page(16384 + 1024 * site.pcs.size() + 256 * site.unread.size());
  heading(page, site, now, letterhead);
  const Visit visit = visitOf(site);
  visitSection(page, site, visit, today);
  glance(page, site, today);
  actionList(page, site, today);
  replacementPlan(page, site, today, letterhead.prices);
  pcTable(page, site, today, visit);
  notesSection(page, site);
  footnote(page, site);
  aheadNote(page, site);
  closing(page, now, letterhead);
  return validUtf8(page.take());
}

SiteFile siteFileOf(std::string name, std::string report, Audit audit) {
  SiteFile file;
  file.observations = static_cast<int>(audit.Warn.size());
  if (audit.Changes) {
    file.changes = changeCount(*audit.Changes);
    file.observationsGrew = observationsGrew(*audit.Changes);
    file.observationsNew = static_cast<int>(audit.Changes->NewObservations.size());
    file.observationsGone = static_cast<int>(audit.Changes->GoneObservations.size());
    file.observationsUnchecked = static_cast<int>(audit.Changes->UncheckedObservations.size());
    file.highlights = changeHighlights(*audit.Changes);
    audit.Changes.emplace();
  }
  // Swapped with empty ones, as clear() would keep their memory.
  std::vector<std::string>().swap(audit.Warn);
  std::vector<std::string>().swap(audit.Good);
  std::vector<Software>().swap(audit.Software);
  std::vector<Update>().swap(audit.Updates);
  std::vector<RAMStick>().swap(audit.RAM);
  file.name = std::move(name);
  file.report = std::move(report);
  file.audit = std::move(audit);
  return file;
}

std::vector<std::string_view> overviewHeadings() {
  std::vector<std::string_view> headings;
  for (const PcColumn& column : kPcColumns) headings.push_back(column.heading);
  return headings;
}

bool isOverviewPage(std::string_view page) {
  std::string footer(kFooter);
  footer += kCredit;
  return page.starts_with("<!doctype html>") && page.find(footer) != std::string_view::npos;
}

}  // namespace kestrane
