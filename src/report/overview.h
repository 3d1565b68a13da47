#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "audit/audit.h"
#include "base/datetime.h"
#include "report/letterhead.h"

namespace kestrane {

// The headings of the overview's table of PCs (ALL PCS), in column order.
std::vector<std::string_view> overviewHeadings();

// A data file in the folder (a "*.json" file that says it is one, or is named as the audits
// name theirs, "Audit - ...json", an inventory file for GLPI "*.inventory.json" never being one)
// that could not be read and whose customer cannot be told for
// certain: neither its contents nor its name tie it to exactly one customer with an overview.
// It is on no overview, so its caller says so instead. On a customer's overview, the same
// describes a data file of that customer that could not be read.
struct UnplacedFile {
  std::string name;    // the file's name in the folder
  std::string reason;  // why it could not be read
};

// One readable data file of a site, as siteFileOf keeps it: its audit without the texts and lists
// no overview shows (its observations, good points, programs, updates, memory modules and the
// lists of what changed), which a site of many large data files would otherwise hold all at
// once, and the counts the overview shows of them instead.
struct SiteFile {
  std::string name;    // the data file's name in the folder
  std::string report;  // the name of its report page beside it, empty when there is none
  Audit audit;
  int observations = 0;                 // the audit's observations
  int changes = 0;                      // changeCount of its changes, when it has them
  bool observationsGrew = false;        // observationsGrew of its changes, when it has them
  int observationsNew = 0;              // of its changes, when it has them
  int observationsGone = 0;             // fixed
  int observationsUnchecked = 0;        // no longer checked
  std::vector<std::string> highlights;  // changeHighlights of its changes, when it has them
};

// The SiteFile of a data file's audit: counts what the overview counts, then drops what it does
// not show. audit.Changes stays present exactly when it was, emptied.
SiteFile siteFileOf(std::string name, std::string report, Audit audit);

// One PC of a site: its latest audit and how many the folder holds.
struct SitePc {
  const SiteFile* latest = nullptr;
  int audits = 0;
  DateTime first;  // the date of its earliest audit in the folder
};

// Everything one customer's overview shows; the files it points into outlive it.
struct Site {
  std::string customer;  // as its newest data file spells it, trimmed
  std::vector<SitePc> pcs;
  std::vector<const SiteFile*> files;
  std::vector<const UnplacedFile*> unread;
  // Audits dated too far after the overview's day to be believed (kClockAheadHours), on no row.
  std::vector<const SiteFile*> ahead;
};

// The overview page of one site (overview.cpp): one self-contained HTML text, judged at now
// (support, ages), or at the newest audit on it when that is later (the clock of the PC that
// made now may be behind), headed with the letterhead when that is set, as the reports are. Cannot
// fail.
std::string overviewHtml(const Site& site, DateTime now, const Letterhead& letterhead);

// Whether page is one overviewHtml made, by the credit in its last lines: the only kind of file
// Kestrane removes in place of an overview it cannot make.
bool isOverviewPage(std::string_view page);

}  // namespace kestrane
