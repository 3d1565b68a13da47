#pragma once

#include "audit/audit.h"

namespace kestrane {

// Tells apart the observations of then that are gone now (c.GoneObservations of compareAudits):
// one whose facts now still reads is fixed and stays; one that then's facts, with those now
// could not read taken as unknown, no longer give is moved to c.UncheckedObservations, as it
// went because a fact could not be read this time, not because it was put right.
void sortGoneObservations(const Audit& then, const Audit& now, Changes& c);

}  // namespace kestrane
