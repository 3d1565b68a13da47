#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "audit/audit.h"

namespace kestrane {

// The audit's data file (json.cpp): every fact in machine form, as one JSON text in UTF-8.
// Cannot fail; bytes that are not UTF-8 come out as U+FFFD.
std::string jsonText(const Audit& audit);

// "14-05-2024", the form the page shows an installation date in, as "2024-05-14"; nothing for
// any other text, whose order of day and month cannot be known.
std::optional<std::string> isoDay(std::string_view text);

// What the data file says it is: its "format", and the "version" this program writes and the
// newest it reads back.
inline constexpr char kDataFormat[] = "kestrane-audit";
// After a key of an installation date: the member that keeps the date as the registry held it,
// written only where the day form would not give it back.
inline constexpr char kAsStored[] = "AsStored";
inline constexpr int kDataVersion = 1;

}  // namespace kestrane
