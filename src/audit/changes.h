#pragma once

#include "audit/audit.h"

namespace kestrane {

// What changed on one PC from the audit then to the audit now: Windows' caption, release, build
// and licence status, the processor, the memory total and modules, the disks, the graphics, the
// programs, each fixed drive's free space, the battery's health and the observations. Two texts
// or numbers make a change only when both audits knew them: a fact one audit could not read is
// not news. A worn battery's observation at another health is the same observation, neither new
// nor gone (BatteryObservation). Disks are the same disk by model and serial, memory modules by
// size, type, maker and part number, wherever they sit; programs by name and publisher (letter case
// and surrounding blanks aside), so another version of one is an update, not a removal and an
// installation. Lists keep the order of the audit they come from. Pure; whether the audits are of
// the same PC is the caller's to know (pcIdentity).
Changes compareAudits(const Audit& then, const Audit& now);

// The observation of a battery worn to percent of its design capacity: one text for the findings
// that give it and the comparison that finds it again at another health.
std::string wornBatteryObservation(int percent);

// How many changes the record holds, as the overview counts them: each changed text or number,
// each module, disk and program added, removed or updated, a changed battery health, and each
// observation new, fixed or no longer checked. The free-space readings are not counted: some always
// differ.
int changeCount(const Changes& changes);

// Whether there are more observations now than then.
bool observationsGrew(const Changes& changes);

}  // namespace kestrane
