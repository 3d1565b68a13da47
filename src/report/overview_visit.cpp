#include "report/overview_visit.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "assess/rules.h"
#include "audit/notes.h"
#include "audit/thresholds.h"
#include "audit/values.h"
#include "base/text.h"

namespace kestrane {

namespace {

int64_t dayNumber(DateTime t) {
  const CivilTime day = auditDay(t);
  return daysFromCivil(day.year, day.month, day.day);
}

// "02-03-2026", or "02-03-2026 to 04-03-2026" for a visit of several days.
std::string span(DateTime first, DateTime last) {
  std::string text = fdate(first, false);
  if (fdate(last, false) != text) text += " to " + fdate(last, false);
  return text;
}

std::string nameOf(const SitePc& pc) {
  const std::string& name = pc.latest->audit.Computer;
  return trimSpace(name).empty() ? "(no name)" : name;
}

// "8.0 → 16.0 GB": the unit once when both sizes share it.
std::string sizeFromTo(double was, double now) {
  std::string from = sizeText(was);
  const std::string to = sizeText(now);
  const size_t blank = from.rfind(' ');
  if (blank != std::string::npos && to.ends_with(std::string_view(from).substr(blank))) {
    from.erase(blank);
  }
  return from + " → " + to;
}

std::string windowsShort(std::string_view name) {
  std::string text = trimmed(name);
  if (text.starts_with("Microsoft ")) text.erase(0, 10);
  return text;
}

// The PCs' names, with what follows each.
void namesLine(Page& page, std::string_view label, const std::vector<const SitePc*>& pcs,
               const std::function<std::string(const SitePc&)>& after = {}) {
  if (pcs.empty()) return;
  page.raw("<li>").text(label).raw(" (").number(static_cast<int>(pcs.size())).raw("): ");
  for (size_t i = 0; i < pcs.size(); ++i) {
    if (i > 0) page.text(", ");
    page.raw("<b>").text(nameOf(*pcs[i])).raw("</b>");
    if (after) page.text(after(*pcs[i]));
  }
  page.raw("</li>");
}

// "observations 10 → 4; SSD fitted, memory 8.0 → 16.0 GB" for the PCs better or worse.
void changedLine(Page& page, std::string_view label, const std::vector<const SitePc*>& pcs) {
  if (pcs.empty()) return;
  page.raw("<li>").text(label).raw(" (").number(static_cast<int>(pcs.size())).raw("):<ul>");
  for (const SitePc* pc : pcs) {
    const SiteFile& f = *pc->latest;
    const int then =
        f.observations - f.observationsNew + f.observationsGone + f.observationsUnchecked;
    page.raw("<li><b>")
        .text(nameOf(*pc))
        .raw("</b>: observations ")
        .number(then)
        .text(" → ")
        .number(f.observations);
    std::vector<std::string> counts;
    for (const auto& [n, what] : {std::pair{f.observationsGone, " fixed"},
                                  {f.observationsNew, " new"},
                                  {f.observationsUnchecked, " no longer checked"}}) {
      if (n > 0) counts.push_back(std::to_string(n) + what);
    }
    if (!counts.empty()) page.text(" (").text(join(counts, ", ")).text(")");
    if (!f.highlights.empty()) page.text("; ").text(join(f.highlights, ", "));
    page.raw("</li>");
  }
  page.raw("</ul></li>");
}

void remaining(Page& page, const Site& site, const CivilTime& today) {
  const std::vector<Action> all = actions();
  std::vector<std::string> parts;
  for (const Urgency urgency : {Urgency::kReplace, Urgency::kUpgrade, Urgency::kFix}) {
    int count = 0;
    for (const SitePc& pc : site.pcs) {
      const auto holds = [&](const Action& a) {
        return a.urgency == urgency && a.holds(pc.latest->audit, today);
      };
      if (std::any_of(all.begin(), all.end(), holds)) ++count;
    }
    if (count == 0) continue;
    parts.push_back(std::string(urgencyName(urgency)) + " " + std::to_string(count) +
                    (count == 1 ? " PC" : " PCs"));
  }
  page.raw("<li>Still to do (WHAT TO DO FIRST): ")
      .text(parts.empty() ? "nothing" : join(parts, ", "))
      .raw("</li>");
}

}  // namespace

bool sameVisit(DateTime earlier, DateTime later) {
  if (earlier.isZero() || later.isZero()) return false;
  return dayNumber(later) - dayNumber(earlier) <= kVisitGapDays;
}

bool Visit::notSeen(const SitePc& pc) const {
  const DateTime date = pc.latest->audit.Date;
  return !first.isZero() && !date.isZero() && date < first;
}

Visit visitOf(const Site& site) {
  Visit visit;
  std::vector<DateTime> dates;
  for (const SiteFile* f : site.files) {
    if (!f->audit.Date.isZero()) dates.push_back(f->audit.Date);
  }
  std::sort(dates.begin(), dates.end(), std::greater<>());
  if (dates.empty()) return visit;
  // Back from the latest audit while each is of one visit with the one after it.
  size_t i = 0;
  visit.last = visit.first = dates[i];
  while (++i < dates.size() && sameVisit(dates[i], visit.first)) visit.first = dates[i];
  if (i < dates.size()) {
    visit.previousLast = visit.previousFirst = dates[i];
    while (++i < dates.size() && sameVisit(dates[i], visit.previousFirst)) {
      visit.previousFirst = dates[i];
    }
  }
  for (const SitePc& pc : site.pcs) {
    const DateTime date = pc.latest->audit.Date;
    if (date.isZero()) continue;
    if (visit.notSeen(pc)) {
      visit.unseen.push_back(&pc);
      continue;
    }
    visit.audited.push_back(&pc);
    if (!visit.firstVisit() && pc.first >= visit.first) visit.fresh.push_back(&pc);
    const SiteFile& f = *pc.latest;
    if (!f.audit.Changes) continue;
    if (f.observationsGone > f.observationsNew) visit.better.push_back(&pc);
    if (f.observationsGrew) visit.worse.push_back(&pc);
  }
  return visit;
}

std::vector<std::string> changeHighlights(const Changes& c) {
  std::vector<std::string> h;
  const bool ssd =
      std::any_of(c.DisksAdded.begin(), c.DisksAdded.end(), [](const Disk& d) { return d.SSD; });
  if (ssd) {
    h.push_back("SSD fitted");
  } else if (!c.DisksAdded.empty()) {
    h.push_back(c.DisksRemoved.empty() ? "disk added" : "disk replaced");
  } else if (!c.DisksRemoved.empty()) {
    h.push_back("disk removed");
  }
  if (c.Memory) h.push_back("memory " + sizeFromTo(c.Memory->Was, c.Memory->Now));
  if (c.WindowsName) {
    h.push_back(windowsShort(c.WindowsName->Was) + " → " + windowsShort(c.WindowsName->Now));
  } else if (c.Release) {
    h.push_back("Windows " + trimmed(c.Release->Was) + " → " + trimmed(c.Release->Now));
  }
  if (c.Processor) h.push_back("processor replaced");
  if (c.LicenceStatus) {
    h.push_back("licence " + trimmed(c.LicenceStatus->Was) + " → " + trimmed(c.LicenceStatus->Now));
  }
  if (c.Graphics) h.push_back("graphics replaced");
  if (h.size() > kHighlights) h.resize(kHighlights);
  return h;
}

void visitSection(Page& page, const Site& site, const Visit& visit, const CivilTime& today) {
  page.raw("<h2>THIS VISIT</h2><div class=\"box act\"><p>");
  if (visit.last.isZero()) {
    page.text("No dated audits.").raw("</p></div>");
    return;
  }
  page.text("This visit: ").raw("<b>").text(span(visit.first, visit.last)).raw("</b>");
  if (visit.firstVisit()) {
    page.text(". The first visit: no earlier audit of this customer in the folder.");
  } else {
    page.text("; previous visit: ")
        .raw("<b>")
        .text(span(visit.previousFirst, visit.previousLast))
        .raw("</b>.");
  }
  page.raw("</p><ul><li>PCs audited: <b>")
      .number(static_cast<int>(visit.audited.size()))
      .raw("</b></li>");
  namesLine(page, "New since the previous visit", visit.fresh);
  namesLine(page, "Not seen this visit", visit.unseen, [](const SitePc& pc) {
    return " (last audited " + fdate(pc.latest->audit.Date, false) + ")";
  });
  changedLine(page, "Better since their previous audit", visit.better);
  changedLine(page, "Worse since their previous audit", visit.worse);
  remaining(page, site, today);
  page.raw("</ul></div>");
}

void notesSection(Page& page, const Site& site) {
  bool any = false;
  for (const SitePc& pc : site.pcs) {
    // A data file is outside input: its notes are held to what an audit keeps.
    const std::string notes = notesText(pc.latest->audit.Notes);
    if (notes.empty()) continue;
    if (!any) page.raw("<h2>TECHNICIAN&#39;S NOTES</h2>");
    any = true;
    page.raw("<h3>")
        .text(nameOf(pc))
        .raw(" <span class=\"sm\">")
        .text(fdate(pc.latest->audit.Date, false))
        .raw("</span></h3><div class=\"box\" style=\"white-space:pre-wrap\">")
        .text(notes)
        .raw("</div>");
  }
}

void grewLegend(Page& page) {
  page.raw("<p class=\"sm\">&#9650; more observations than at the PC's previous audit.</p>");
}

}  // namespace kestrane
