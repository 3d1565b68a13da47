#include "assess/build.h"

#include "assess/findings.h"

namespace kestrane {

void BuildAudit(const Raw& raw, Audit& audit, DateTime now) {
  buildFacts(raw, audit, now);
  // Last: the rules judge the finished record, its lists already sorted.
  findings(audit);
}

}  // namespace kestrane
