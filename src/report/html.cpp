#include "report/html.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assess/replacement.h"
#include "assess/rules.h"
#include "audit/age.h"
#include "audit/audit.h"
#include "audit/changes.h"
#include "audit/security.h"
#include "audit/thresholds.h"
#include "audit/values.h"
#include "base/maker.h"
#include "base/text.h"
#include "report/page.h"

namespace kestrane {
namespace {

// What the report page adds to the style sheet for paper: the list tables' header rows repeat on
// every page, and a header row does not end a page, nor leave the first row of its table for the
// next; the print bar's box, when cleared, leaves the programs and their heading off paper.
constexpr std::string_view kPrintStyle =
    "@media print{thead{display:table-header-group;break-after:avoid}"
    "tbody tr:first-child{break-before:avoid}"
    "body:has(#pp:not(:checked)) .sw,body:has(#pp:not(:checked)) h2:has(+.sw){display:none}}";

// Room enough for most pages at once: the fixed markup is some 5 KB, the single values a few KB
// more, and each list row rarely over 160 bytes.
constexpr size_t kFixedSize = 8192;
constexpr size_t kRowSize = 160;

// A tick, a cross or "?".
void metCell(Page& page, Met met) {
  switch (met) {
    case Met::kYes:
      page.raw("<td class=\"ok\">&#10004;</td>");
      return;
    case Met::kNo:
      page.raw("<td class=\"bad\">&#10008;</td>");
      return;
    case Met::kInfo:
      page.raw("<td>&#8505;</td>");
      return;
    case Met::kUnknown:
      break;
  }
  page.raw("<td>?</td>");
}

void header(Page& page, const Audit& a, const Letterhead& letterhead) {
  page.raw("<!doctype html><html><head><meta charset=\"utf-8\"><title>")
      .text(letterhead.company.empty() ? std::string_view(KESTRANE_PRODUCT) : letterhead.company)
      .text(" - ")
      .text(a.Computer)
      .raw("</title><style>")
      .raw(kReportStyle)
      .raw(kPrintStyle)
      .raw(letterheadStyle(letterhead))
      .raw("</style></head><body><div class=\"s\">");
  headingBlock(page, letterhead);
  page.raw("<div class=\"r\"><div class=\"t\">COMPUTER AUDIT REPORT</div><div class=\"sm\">Date: ")
      .text(fdate(a.Date, true))
      .raw("<br>Computer: <b>")
      .text(a.Computer)
      .raw("</b></div></div></div>");
}

void customerBlock(Page& page, const Audit& a) {
  page.raw("<table class=\"kv\">")
      .pairRow("Customer / Company", a.Customer, "Location / Dept.", a.Location)
      .pairRow("User", a.User, "Asset tag", a.Asset)
      .raw("</table>");
}

void summary(Page& page, const Audit& a) {
  page.raw("<h2>SUMMARY</h2><div class=\"sum\">")
      .summaryCell("Computer", trimSpace(a.Maker + " " + a.Model))
      .summaryCell("Windows", trimSpace(a.OSName + " " + a.WinLicStatus))
      .summaryCell("Processor", a.CPU)
      .summaryCell("RAM", a.ramText())
      .summaryCell("Storage", a.diskText())
      .summaryCell("MS Office", a.officeText())
      .summaryCell("Antivirus", a.avText())
      .summaryCell("Serial number", a.Serial)
      .raw("</div>");
}

void observations(Page& page, const Audit& a) {
  page.raw("<h2>AUDIT OBSERVATIONS</h2><div class=\"box\">");
  if (!a.Warn.empty()) {
    page.raw("<ul class=\"warn\">");
    for (const auto& w : a.Warn) page.raw("<li>&#9888; ").text(w).raw("</li>");
    page.raw("</ul>");
  }
  if (!a.Good.empty()) {
    page.raw("<ul class=\"good\">");
    for (const auto& g : a.Good) page.raw("<li>&#10004; ").text(g).raw("</li>");
    page.raw("</ul>");
  }
  page.raw("</div>");
}

// One row of a then-and-now table; an empty side reads "-".
void changeRow(Page& page, std::string_view what, std::string_view then, std::string_view now) {
  page.raw("<tr>")
      .cell(what)
      .cell(then.empty() ? "-" : then)
      .cell(now.empty() ? "-" : now)
      .raw("</tr>");
}

// A group's first row: its name over the label column, then the two times.
void changeGroup(Page& page, std::string_view name) {
  page.raw("<tr><th>").text(name).raw("</th><th>Then</th><th>Now</th></tr>");
}

void textRow(Page& page, std::string_view what, const std::optional<TextChange>& change) {
  if (change) changeRow(page, what, change->Was, change->Now);
}

std::string moduleText(const RAMStick& m) {
  std::string text = sizeText(m.Bytes);
  for (const std::string* part : {&m.Type, &m.Maker, &m.Part}) {
    if (!trimSpace(*part).empty()) text += " " + std::string(trimSpace(*part));
  }
  return text;
}

std::string diskText(const Disk& d) {
  std::string text = d.Name.empty() ? "Disk" : d.Name;
  if (!d.Serial.empty()) text += ", serial " + d.Serial;
  return text;
}

std::string programText(const std::string& name, const std::string& publisher) {
  return publisher.empty() ? name : name + " (" + publisher + ")";
}

std::string spaceText(double free, double size) {
  if (free < 0) return "";
  return sizeText(free) + " free of " + sizeText(size);
}

std::string percentText(int percent) { return percent > 0 ? std::to_string(percent) + "%" : ""; }

std::string countText(size_t n, const char* what) { return std::to_string(n) + " " + what; }

// The line that counts the rows of a kind beyond the listed ones.
void moreRow(Page& page, size_t more) {
  page.raw("<tr><td colspan=\"3\">and ")
      .number(static_cast<int>(more))
      .raw(" more (all are in the data file)</td></tr>");
}

// The rows of one kind of change, up to kListedChanges, and then the count of the rest.
template <class T, class Row>
void listedRows(Page& page, const std::vector<T>& items, Row row) {
  const size_t limit = kListedChanges;
  for (size_t i = 0; i < items.size() && i < limit; ++i) row(items[i]);
  if (items.size() > limit) moreRow(page, items.size() - limit);
}

void programChanges(Page& page, const Changes& c) {
  const size_t total = c.Installed.size() + c.Removed.size() + c.Updated.size();
  if (total == 0) return;
  std::string heading = "Programs: ";
  std::string_view comma;
  for (const auto& [n, what] : {std::pair{c.Installed.size(), "installed"},
                                {c.Removed.size(), "removed"},
                                {c.Updated.size(), "updated"}}) {
    if (n == 0) continue;
    heading += std::string(comma) + countText(n, what);
    comma = ", ";
  }
  changeGroup(page, heading);
  // The programs are one kind, whether installed, removed or updated.
  const size_t limit = kListedChanges;
  size_t listed = 0;
  for (const Software& s : c.Installed) {
    if (listed++ < limit)
      changeRow(page, programText(s.Name, s.Publisher), "",
                s.Version.empty() ? "installed" : s.Version);
  }
  for (const Software& s : c.Removed) {
    if (listed++ < limit)
      changeRow(page, programText(s.Name, s.Publisher), s.Version.empty() ? "installed" : s.Version,
                "");
  }
  for (const ProgramUpdate& u : c.Updated) {
    if (listed++ < limit) changeRow(page, programText(u.Name, u.Publisher), u.Was, u.Now);
  }
  if (total > limit) moreRow(page, total - limit);
}

void observationChanges(Page& page, const Changes& c) {
  const std::optional<PercentChange>& battery = c.BatteryObservation;
  if (c.NewObservations.empty() && c.GoneObservations.empty() && c.UncheckedObservations.empty() &&
      !battery) {
    return;
  }
  const char* trend = battery && battery->Now < battery->Was ? "worse" : "better";
  std::string heading = "Observations: ";
  std::string_view comma;
  for (const auto& [n, what] : {std::pair{c.NewObservations.size(), "new"},
                                {c.GoneObservations.size(), "fixed"},
                                {c.UncheckedObservations.size(), "no longer checked"},
                                {size_t{battery ? 1u : 0u}, trend}}) {
    if (n == 0) continue;
    heading += std::string(comma) + countText(n, what);
    comma = ", ";
  }
  changeGroup(page, heading);
  listedRows(page, c.NewObservations, [&](const std::string& w) { changeRow(page, "New", "", w); });
  listedRows(page, c.GoneObservations,
             [&](const std::string& w) { changeRow(page, "Fixed", w, ""); });
  // Not fixed: the fact behind it could not be read this time.
  listedRows(page, c.UncheckedObservations,
             [&](const std::string& w) { changeRow(page, "No longer checked", w, ""); });
  if (battery) {
    // Still there, so shown once, as it reads now.
    page.raw("<tr>")
        .cell("Still, " + std::string(trend) + ": " + std::to_string(battery->Was) + " % \u2192 " +
              std::to_string(battery->Now) + " %")
        .raw("<td colspan=\"2\">")
        .text(wornBatteryObservation(battery->Now))
        .raw("</td></tr>");
  }
}

// After the observations, for an audit compared with an earlier one of the same PC: what
// changed, grouped, each line a then and a now.
void changesSection(Page& page, const Audit& a) {
  if (!a.Previous || !a.Changes) return;
  const Changes& c = *a.Changes;
  page.raw("<h2>CHANGES SINCE ").text(fdate(a.Previous->Date, true)).raw("</h2><table>");
  if (changeCount(c) == 0) {
    page.raw("<tr><td colspan=\"3\">Nothing has changed since the previous audit.</td></tr>");
  }
  if (c.WindowsName || c.Release || c.Build || c.LicenceStatus) {
    changeGroup(page, "Windows");
    textRow(page, "Operating system", c.WindowsName);
    textRow(page, "Release", c.Release);
    textRow(page, "Version", c.Build);
    textRow(page, "Licence status", c.LicenceStatus);
  }
  if (c.Processor || c.Memory || !c.ModulesAdded.empty() || !c.ModulesRemoved.empty() ||
      !c.DisksAdded.empty() || !c.DisksRemoved.empty() || c.Graphics) {
    changeGroup(page, "Hardware");
    textRow(page, "Processor", c.Processor);
    if (c.Memory) changeRow(page, "Total RAM", sizeText(c.Memory->Was), sizeText(c.Memory->Now));
    listedRows(page, c.ModulesAdded, [&](const RAMStick& m) {
      changeRow(page, "Memory module added", "", moduleText(m));
    });
    listedRows(page, c.ModulesRemoved, [&](const RAMStick& m) {
      changeRow(page, "Memory module removed", moduleText(m), "");
    });
    listedRows(page, c.DisksAdded,
               [&](const Disk& d) { changeRow(page, "Disk added", "", diskText(d)); });
    listedRows(page, c.DisksRemoved,
               [&](const Disk& d) { changeRow(page, "Disk removed", diskText(d), ""); });
    textRow(page, "Graphics", c.Graphics);
  }
  programChanges(page, c);
  if (!c.Drives.empty() || c.Battery) {
    changeGroup(page, "Free space and battery");
    listedRows(page, c.Drives, [&](const DriveSpace& d) {
      changeRow(page, d.Drive, spaceText(d.WasFree, d.WasSize), spaceText(d.NowFree, d.NowSize));
    });
    if (c.Battery)
      changeRow(page, "Battery health", percentText(c.Battery->Was), percentText(c.Battery->Now));
  }
  observationChanges(page, c);
  page.raw("</table>");
}

void systemTable(Page& page, const Audit& a) {
  page.raw("<h2>SYSTEM</h2><table class=\"kv\">")
      .labelRow("Manufacturer", a.Maker)
      .labelRow("Model", a.Model)
      .labelRow("Serial number", a.Serial)
      .labelRow("Type", a.Type)
      .labelRow("Motherboard", a.boardText())
      .labelRow("BIOS", a.biosText())
      .labelRow("Estimated age", ageText(a.Age))
      .labelRow("Replace by", replaceByText(a))
      .labelRow("Upgrades", upgradesText(a))
      .labelRow(a.DomainLabel, a.Domain)
      .labelRow("Logged-in user", a.LoggedUser)
      .raw("</table>");
}

// Only for the PCs that get a verdict; its heading row says the verdict.
void readinessTable(Page& page, const Audit& a) {
  const char* verdict = "";
  switch (a.W11Ready) {
    case Readiness::kNone:
      // A server gets no verdict, and its table says why rather than leaving the reader to ask.
      if (a.Server) {
        page.raw(
            "<table><thead><tr><th colspan=\"3\">Windows 11 readiness: not applicable: Windows "
            "Server</th></tr></thead></table>");
      }
      return;
    case Readiness::kReady:
      verdict = "Ready - meets the minimum requirements";
      break;
    case Readiness::kNotReady:
      verdict = "Not ready - cannot be upgraded";
      break;
    case Readiness::kUnknown:
      verdict = "Unknown - could not be fully checked";
      break;
  }
  page.raw("<table><thead><tr><th colspan=\"3\">Windows 11 readiness: ")
      .text(verdict)
      .raw("</th></tr><tr><th>Requirement</th><th>This PC</th><th>Met</th></tr></thead>");
  for (const Requirement& r : a.W11Checks) {
    page.raw("<tr>").cell(r.Name).cell(r.Have);
    metCell(page, r.State);
    page.raw("</tr>");
  }
  page.raw("</table>");
}

void windowsTable(Page& page, const Audit& a) {
  page.raw("<h2>WINDOWS</h2><table class=\"kv\">")
      .labelRow("Operating system", a.OSName)
      .labelRow("Version", a.OSVersion)
      .labelRow("Architecture", a.Arch)
      .labelRow("Edition ID", a.Edition)
      .labelRow("Supported until", dayText(windowsSupport(a, auditDay(a.Date)).lastDay))
      .openLabelRow("Licence status")
      .raw(activation(a) == Activation::kActivated ? "<span class=\"ok\">" : "<span class=\"bad\">")
      .text(a.WinLicStatus)
      .raw("</span></td></tr>")
      .labelRow("Licence type", a.WinLicType)
      .labelRow("Product key (last 5)", a.WinKey5)
      .labelRow("Product ID", a.ProductID)
      .labelRow("Installed product key", a.InstalledKey)
      .labelRow("BIOS / OEM product key", a.OEMKey)
      .labelRow("Installed on", a.installDateText())
      .labelRow("Registered to", a.RegisteredTo)
      .labelRow("Last boot", a.lastBootText())
      .labelRow("Uptime", a.uptimeText());
  if (a.LastUpdateDays >= 0) {
    // Never empty, so no "-" to consider.
    page.openLabelRow("Last update")
        .text(a.lastUpdateText())
        .text(" (")
        .number(a.LastUpdateDays)
        .text(" days ago)")
        .raw("</td></tr>");
  } else {
    page.labelRow("Last update", a.lastUpdateText());
  }
  page.raw("</table>");
  readinessTable(page, a);
}

void officeTables(Page& page, const Audit& a) {
  page.raw("<h2>MICROSOFT OFFICE</h2><table>");
  if (a.OfficeInstalls.empty()) {
    page.raw("<tr><td>No Microsoft Office installation found.</td></tr>");
  }
  for (const auto& install : a.OfficeInstalls) page.raw("<tr>").cell(install).raw("</tr>");
  page.raw("</table>");
  if (!a.OfficeLics.empty()) {
    page.raw(
        "<table><thead><tr><th>Office licence</th><th>Status</th><th>Type</th>"
        "<th>Key (last 5)*</th></tr></thead>");
    for (const auto& lic : a.OfficeLics) {
      page.raw("<tr>")
          .cell(lic.Name)
          .statusCell(officeActivated(lic), lic.Status)
          .cell(lic.Type)
          .cell(lic.Key)
          .raw("</tr>");
    }
    page.raw(
        "</table><div class=\"sm\">* Microsoft Office keeps only the last 5 characters of its "
        "product key on the computer.</div>");
  } else if (a.Office365) {
    page.raw(
        "<table><tr><td>Microsoft 365 subscription - licence is linked to the user's Microsoft "
        "account.</td></tr></table>");
  }
}

void processorAndMemory(Page& page, const Audit& a) {
  page.raw("<h2>PROCESSOR &amp; MEMORY</h2><table class=\"kv\">")
      .labelRow("Processor", a.CPU)
      .labelRow("Cores", a.coresText())
      .labelRow("Total RAM", sizeText(a.RAMTotal));
  if (a.RAMSlots > 0) {
    page.openLabelRow("RAM slots")
        .number(a.RAMSlotsUsed)
        .text(" of ")
        .number(a.RAMSlots)
        .text(" used")
        .raw("</td></tr>");
  }
  page.labelRow("Max supported RAM", a.ramMaxText()).raw("</table>");
  if (a.RAM.empty()) return;
  page.raw(
      "<table><thead><tr><th>Slot</th><th>Size</th><th>Type</th><th>Speed</th><th>Maker</th>"
      "<th>Part number</th></tr></thead>");
  for (const auto& r : a.RAM) {
    page.raw("<tr>")
        .cell(r.Slot)
        .cell(sizeText(r.Bytes))
        .cell(r.Type)
        .cell(r.Speed)
        .cell(r.Maker)
        .cell(r.Part)
        .raw("</tr>");
  }
  page.raw("</table>");
}

void storage(Page& page, const Audit& a) {
  page.raw(
      "<h2>STORAGE (HARD DISK / SSD)</h2><table><thead><tr><th>Disk</th><th>Type</th>"
      "<th>Size</th><th>Interface</th><th>Health</th><th>Serial</th></tr></thead>");
  for (const auto& d : a.Disks) {
    page.raw("<tr>")
        .cell(d.Name)
        .raw("<td><b>")
        .text(d.Type)
        .raw("</b></td>")
        .cell(diskSize(d.Bytes))
        .cell(d.Iface)
        .statusCell(!d.Bad, d.Health)
        .cell(d.Serial)
        .raw("</tr>");
  }
  page.raw(
      "</table><table><thead><tr><th>Drive</th><th>Label</th><th>File system</th><th>Size</th>"
      "<th>Free</th><th>Free %</th></tr></thead>");
  for (const auto& v : a.Volumes) {
    const double p = freePercent(v);
    page.raw("<tr>")
        .cell(v.Drive)
        .cell(v.Label)
        .cell(v.FS)
        .cell(sizeText(v.Size))
        .cell(sizeText(v.Free));
    if (p < kLowFreePercent) {
      page.statusCell(false, wholePercent(p));
    } else {
      page.cell(wholePercent(p));
    }
    page.raw("</tr>");
  }
  page.raw("</table>");
}

void displayNetworkSecurity(Page& page, const Audit& a) {
  page.raw("<h2>DISPLAY, NETWORK &amp; SECURITY</h2><table class=\"kv\">")
      .labelRow("Graphics", a.GPU)
      .labelRow("Monitor", a.Monitors);
  // One line per adapter, each built from its fields: a description cannot forge a break.
  page.openLabelRow("Network");
  for (size_t i = 0; i < a.Adapters.size(); ++i) {
    if (i > 0) page.raw("<br>");
    page.text(adapterLine(a.Adapters[i]));
  }
  if (a.Adapters.empty()) page.raw("-");
  page.raw("</td></tr>");
  if (antivirus(a) == Antivirus::kUnknown) {
    page.labelRow("Antivirus", "Unknown");
  } else if (antivirus(a) == Antivirus::kNone) {
    page.openLabelRow("Antivirus").raw("<span class=\"bad\">None registered</span></td></tr>");
  } else if (a.AVOn.empty() && a.AVBad.empty()) {
    // Products that are neither on nor off leave the value empty: the row's "-".
    page.labelRow("Antivirus", "");
  } else {
    page.openLabelRow("Antivirus");
    bool first = true;
    auto entry = [&](const char* span, std::string_view name, std::string_view state) {
      if (!first) page.raw("<br>");
      first = false;
      page.raw(span).text(name).text(state).raw("</span>");
    };
    for (const auto& name : a.AVOn) entry("<span class=\"ok\">", name, " - On, up to date");
    for (const auto& name : a.AVBad) entry("<span class=\"bad\">", name, " - Off or out of date");
    page.raw("</td></tr>");
  }
  if (!a.Battery.empty()) page.labelRow("Battery", a.Battery);
  page.raw("</table>");
}

void securityTable(Page& page, const Audit& a) {
  page.raw("<h2>SECURITY SETTINGS</h2><div class=\"sm\">");
  page.text(postureText(securityPosture(a.Security)))
      .raw("</div><table><thead><tr><th>Setting</th><th>This PC</th><th>OK</th></tr></thead>");
  for (const SecurityCheck& c : securityChecks(a.Security)) {
    page.raw("<tr>").cell(c.Name).cell(c.Have);
    metCell(page, c.State);
    page.raw("</tr>");
  }
  page.raw("</table>");
}

void softwareTable(Page& page, const Audit& a) {
  page.raw("<h2>INSTALLED SOFTWARE (")
      .number(static_cast<int>(a.Software.size()))
      .raw(
          ")</h2><table class=\"sw\"><thead><tr><th>#</th><th>Name</th><th>Version</th>"
          "<th>Publisher</th><th>Installed</th></tr></thead>");
  int number = 0;
  for (const auto& s : a.Software) {
    page.raw("<tr><td>")
        .number(++number)
        .raw("</td>")
        .cell(s.Name)
        .cell(s.Version)
        .cell(s.Publisher)
        .cell(s.Installed)
        .raw("</tr>");
  }
  page.raw("</table>");
}

void closing(Page& page, const Audit& a, const Letterhead& letterhead) {
  notesBox(page, a.Notes);
  page.raw("<div class=\"sg\"><div>Audited by: ").text(a.Auditor);
  if (const std::string_view by = issuer(letterhead); !by.empty()) page.raw("<br>").text(by);
  page.raw("</div><div>Customer signature &amp; stamp</div></div>");
  // A page on the technician's letterhead credits the program only: the maker's telephone there
  // would send the customer to the wrong company.
  page.raw("<div class=\"ft\">")
      .text(letterhead.set() ? "Report generated by " KESTRANE_PRODUCT " v" KESTRANE_VERSION
                             : "Report generated by " KESTRANE_PRODUCT " v" KESTRANE_VERSION
                               " - made by " KESTRANE_MAKER ", " KESTRANE_MAKER_PHONE
                               ", " KESTRANE_MAKER_WEB)
      .raw("</div>");
  // The box only acts in print, through the style sheet: the screen always shows the programs.
  page.raw(
      "<p class=\"np\" style=\"text-align:center\"><label><input type=\"checkbox\" id=\"pp\" "
      "checked> Print the list of installed programs</label> <button onclick=\"print()\" "
      "style=\"padding:9px 28px;font-size:14px\">Print / Save as PDF</button></p>");
  page.raw("</div></body></html>");
}

}  // namespace

std::string HTML(const Audit& audit) { return HTML(audit, Letterhead()); }

std::string HTML(const Audit& audit, const Letterhead& letterhead) {
  const size_t rows = audit.OfficeInstalls.size() + audit.OfficeLics.size() + audit.RAM.size() +
                      audit.Disks.size() + audit.Volumes.size() + audit.Software.size() +
                      audit.Warn.size() + audit.Good.size();
  // Program rows carry their own text besides the markup, and long names are common enough
  // that a guess per row would leave the page to grow, holding two copies while it does.
  size_t programText = 0;
  for (const auto& s : audit.Software) {
    programText += s.Name.size() + s.Version.size() + s.Publisher.size() + s.Installed.size();
  }
  // The logo goes in as Base64, four bytes for three.
  Page page(kFixedSize + kRowSize * rows + programText + letterhead.logo.size() / 3 * 4 + 4);
  header(page, audit, letterhead);
  customerBlock(page, audit);
  summary(page, audit);
  observations(page, audit);
  changesSection(page, audit);
  systemTable(page, audit);
  windowsTable(page, audit);
  officeTables(page, audit);
  processorAndMemory(page, audit);
  storage(page, audit);
  displayNetworkSecurity(page, audit);
  securityTable(page, audit);
  softwareTable(page, audit);
  closing(page, audit, letterhead);
  // The page declares UTF-8; a byte from anywhere that is not would show as garbage or make a
  // browser guess another encoding for the whole page.
  return validUtf8(page.take());
}

}  // namespace kestrane
