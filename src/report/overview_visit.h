#pragma once

#include <string>
#include <vector>

#include "audit/audit.h"
#include "base/calendar.h"
#include "base/datetime.h"
#include "report/overview.h"
#include "report/page.h"

namespace kestrane {

// Whether an audit at later belongs to the same visit as one at earlier (not after it): no more
// than kVisitGapDays calendar days, where each was made, lie between them. Undated audits belong
// to none.
bool sameVisit(DateTime earlier, DateTime later);

// A customer's latest visit as the overview tells it: its audits from the latest back to a gap of
// more than kVisitGapDays, and the visit before it. The PCs point into the site, in its order.
struct Visit {
  DateTime first, last;                  // of this visit's audits; both zero with no dated audit
  DateTime previousFirst, previousLast;  // of the visit before; both zero on a first visit
  std::vector<const SitePc*> audited;    // PCs whose latest audit is of this visit
  std::vector<const SitePc*> fresh;      // of those, the ones never audited before it
  std::vector<const SitePc*> unseen;     // PCs audited before this visit, not during it
  // Of the audited, those whose latest audit fixed more observations than it has new (better),
  // or has more observations than the audit it was compared with (worse); observations no
  // longer checked make a PC neither.
  std::vector<const SitePc*> better, worse;

  bool firstVisit() const { return previousLast.isZero(); }
  // Whether the PC's latest audit is of an earlier visit than this one.
  bool notSeen(const SitePc& pc) const;
};

// The latest visit of the site's dated audits (site.files).
Visit visitOf(const Site& site);

// The few changes of one PC a manager cares for, in a few words each, most telling first
// ("SSD fitted", "memory 8 → 16 GB"): hardware, Windows and its licence, not programs or free
// space. At most kHighlights.
inline constexpr size_t kHighlights = 3;
std::vector<std::string> changeHighlights(const Changes& changes);

// THIS VISIT: when, the visit before, the PCs audited, new, not seen, better and worse, and what
// remains to do by urgency (as of today). On a first visit it says so.
void visitSection(Page& page, const Site& site, const Visit& visit, const CivilTime& today);

// TECHNICIAN'S NOTES: the notes of each PC's latest audit in full, under the PC's name and the
// audit's date, in the site's order; nothing when no PC has notes.
void notesSection(Page& page, const Site& site);

// The legend of the mark the table of PCs puts beside a count of observations that grew.
void grewLegend(Page& page);

}  // namespace kestrane
