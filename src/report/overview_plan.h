#pragma once

#include "base/calendar.h"
#include "report/overview.h"
#include "report/page.h"
#include "report/prices.h"

namespace kestrane {

// The overview's REPLACEMENT PLAN: each PC's kept replace-by day (judgeReplacement) placed in
// its calendar quarter from today's on (overdue before today, today's quarter and the three after
// it, later), each with its reason and, where prices are given, its cost, with totals per quarter
// and for the next twelve months (the overdue ones included) and a bar chart of PCs per quarter;
// then the upgrades of the PCs not due for replacement, apart, as the cheaper path. PCs without a
// day are counted in one line. Without prices no money is shown. today is the overview's local
// day.
void replacementPlan(Page& page, const Site& site, const CivilTime& today, const Prices& prices);

}  // namespace kestrane
