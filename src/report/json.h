#pragma once

#include <string>

#include "audit/audit.h"

namespace kestrane {

// The audit's data file (json.cpp): every fact in machine form, as one JSON text in UTF-8.
// Cannot fail; bytes that are not UTF-8 come out as U+FFFD.
std::string jsonText(const Audit& audit);

// What the data file says it is: its "format", and the "version" this program writes and the
// newest it reads back.
inline constexpr char kDataFormat[] = "kestrane-audit";
// After a key of an installation date: the member that keeps the date as the registry held it,
// written only where the day form would not give it back.
inline constexpr char kAsStored[] = "AsStored";
inline constexpr int kDataVersion = 1;

}  // namespace kestrane
