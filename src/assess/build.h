#pragma once

#include "audit/audit.h"
#include "base/datetime.h"
#include "collect/parser.h"

namespace kestrane {

// Fills the audit's facts from one collector run, sorts the drives and programs, and ends with
// the findings. The caller has set the form values and Date; everything else is fresh. Never
// fails. now is the time the uptime and the days since the last update are counted to (the
// audit's date, in a real run; pinned in tests).
void BuildAudit(const Raw& raw, Audit& audit, DateTime now);

}  // namespace kestrane
