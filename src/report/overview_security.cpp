#include "report/overview_security.h"

#include <cstdlib>
#include <string>

namespace kestrane {

SecurityStanding securityStanding(const SecurityPosture& p) {
  if (p.risky() > 0) return SecurityStanding::kRisky;
  return p.unread > 0 ? SecurityStanding::kUnread : SecurityStanding::kInOrder;
}

std::string securityChangeText(const Site& site) {
  int was = 0, now = 0;
  bool compared = false;
  for (const SitePc& pc : site.pcs) {
    const Audit& latest = pc.latest->audit;
    if (!latest.Previous) continue;
    // The previous audit by its data file's name: one of another site, or gone, is no visit here.
    for (const SiteFile* file : site.files) {
      if (file->name != latest.Previous->File) continue;
      const RiskyPair pair = riskyInBoth(file->audit.Security, latest.Security);
      was += pair.was;
      now += pair.now;
      compared = true;
      break;
    }
  }
  if (!compared) return "";
  if (was == now) return "As many risky settings as at the previous visit";
  const int by = std::abs(now - was);
  return std::to_string(by) + (by == 1 ? " risky setting " : " risky settings ") +
         (now < was ? "fewer" : "more") + " than at the previous visit";
}

}  // namespace kestrane
