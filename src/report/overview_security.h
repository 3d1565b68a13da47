#pragma once

// The site overview's view of the security checks: each PC's standing and the site's change
// since the previous visit, counted from the checks' verdicts (audit/security.h), never judged
// again here.

#include <string>

#include "audit/security.h"
#include "report/overview.h"

namespace kestrane {

// Where a PC stands with its security checks, for the overview's chart and column.
enum class SecurityStanding {
  kInOrder,  // every check read and none risky
  kRisky,    // at least one risky setting
  kUnread,   // none risky, but some could not be read
};

SecurityStanding securityStanding(const SecurityPosture& p);

// The site's risky settings against those of each PC's previous audit on the site, counting
// only the checks both audits judged: "5 risky settings fewer than at the previous visit", "1
// risky setting more than at the previous visit", "As many risky settings as at the previous
// visit"; empty when no PC's previous audit is on the site.
std::string securityChangeText(const Site& site);

}  // namespace kestrane
