#pragma once

#include <string>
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

// One readable data file of a site: its audit without the lists no overview shows.
struct SiteFile {
  std::string name;    // the data file's name in the folder
  std::string report;  // the name of its report page beside it, empty when there is none
  Audit audit;
};

// One PC of a site: its latest audit and how many the folder holds.
struct SitePc {
  const SiteFile* latest = nullptr;
  int audits = 0;
};

// Everything one customer's overview shows; the files it points into outlive it.
struct Site {
  std::string customer;  // as its newest data file spells it, trimmed
  std::vector<SitePc> pcs;
  std::vector<const SiteFile*> files;
  std::vector<const UnplacedFile*> unread;
};

// The overview page of one site (overview.cpp): one self-contained HTML text, judged at now
// (support, ages), headed with the letterhead when that is set, as the reports are. Cannot fail.
std::string overviewHtml(const Site& site, DateTime now, const Letterhead& letterhead);

}  // namespace kestrane
