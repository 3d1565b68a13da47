#pragma once

#include <string>

#include "audit/audit.h"
#include "report/letterhead.h"

namespace kestrane {

// The report page (html.cpp): one self-contained HTML text, headed with the maker's details.
// Cannot fail.
std::string HTML(const Audit& audit);

// The same on the technician's letterhead: its logo, company and lines head the page, the
// company names the page and signs under the auditor, its accent colours the headings, and the
// footer credits only the program. A letterhead that is not set() leaves the maker's details.
std::string HTML(const Audit& audit, const Letterhead& letterhead);

}  // namespace kestrane
