#include "audit/pc_identity.h"

#include <algorithm>
#include <array>

#include "base/casemap.h"
#include "base/text.h"

namespace kestrane {

namespace {

// Texts firmware makers ship in the serial number field when the PC's maker never filled it in
// (board vendors' defaults, tool templates, OEM leftovers). Compared without letter case and
// blanks at either end; a serial made of one character repeated ("0000000", "XXXXXXXX", "....")
// counts as one too, so those need no entry.
constexpr std::array kPlaceholderSerials = {
    "To be filled by O.E.M.",
    "To Be Filled By O.E.M.",
    "Default string",
    "System Serial Number",
    "Chassis Serial Number",
    "Base Board Serial Number",
    "Not Specified",
    "Not Applicable",
    "Not Available",
    "None",
    "N/A",
    "NA",
    "Serial Number",
    "SerNum",
    "Invalid",
    "OEM",
    "O.E.M.",
    "Unknown",
    "123456789",
    "0123456789",
    "Default",
    "Empty",
    "No Asset Information",
};

std::string folded(std::string_view text) { return toLower(trimSpace(text)); }

}  // namespace

bool placeholderSerial(std::string_view serial) {
  const std::string key = folded(serial);
  if (key.empty()) return true;
  if (std::all_of(key.begin(), key.end(), [&](char c) { return c == key.front(); })) return true;
  return std::any_of(kPlaceholderSerials.begin(), kPlaceholderSerials.end(),
                     [&](const char* p) { return folded(p) == key; });
}

std::string pcIdentity(const Audit& audit) {
  // Unit separators keep the parts apart: no maker and model can run into each other.
  if (!placeholderSerial(audit.Serial)) {
    return "serial\x1f" + folded(audit.Serial) + "\x1f" + folded(audit.Maker) + "\x1f" +
           folded(audit.Model);
  }
  const std::string name = folded(audit.Computer);
  if (name.empty()) return {};
  return "name\x1f" + name;
}

}  // namespace kestrane
