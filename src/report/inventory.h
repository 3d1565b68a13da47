#pragma once

#include <string>

#include "audit/audit.h"

namespace kestrane {

// The audit as an inventory file that GLPI imports (inventory.cpp): one JSON text in UTF-8 in
// GLPI's native inventory format, an object with "itemtype" "Computer", a "deviceid" made from
// the PC's identity and the audit's date, and under "content" what the audit read, each in the
// format's own keys and units. A fact the audit does not know is left out, never sent as a guess.
// Product keys appear only masked, whatever audit.FullKey says. Cannot fail; bytes that are not
// UTF-8 come out as U+FFFD.
std::string inventoryText(const Audit& audit);

}  // namespace kestrane
