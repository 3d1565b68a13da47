#pragma once

#include <cstdint>
#include <string>

#include "base/calendar.h"

namespace kestrane {

// The computer's local time zone, the one platform dependency of the date helpers. Both
// directions follow the zone's summer-time rules where the platform knows them for that year.

// Reads a local date and time as an instant, in seconds since 1970-01-01 00:00:00 UTC. Returns
// false, leaving seconds untouched, when the fields are not a valid date and time (31 April,
// 29 February of a common year, hour 24): the platform would otherwise roll them over into a
// neighbouring day. A local time that summer time skips is moved by the platform's own rule.
bool localToInstant(const CivilTime& local, int64_t& seconds);

// The local date and time of an instant. Never fails: instants the platform cannot place are
// shifted by the zone's standard offset instead.
CivilTime instantToLocal(int64_t seconds);

// The zone's name as the system calls it at present: its summer-time name while that applies.
// On Windows the long name (e.g. "W. Europe Daylight Time"), elsewhere the abbreviation (e.g.
// "CEST"); empty when the system cannot tell.
std::string zoneName();

}  // namespace kestrane
