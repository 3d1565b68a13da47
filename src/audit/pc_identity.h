#pragma once

#include <string>
#include <string_view>

#include "audit/audit.h"

namespace kestrane {

// Whether a firmware serial number tells nothing about the PC: empty, or one of the texts that
// boards leave in place of one ("To be filled by O.E.M.", "Default string", all zeros, ...),
// which many PCs of a site may share.
bool placeholderSerial(std::string_view serial);

// What makes two audits audits of the same PC: the firmware serial number with its maker and
// model, or, where the serial is a placeholder, the computer name. Two audits are of the same PC
// exactly when their keys are equal; letter case and surrounding blanks do not count, and a key
// of one kind never equals one of the other. Empty when neither serial nor name is known: such
// an audit is the same as no other.
std::string pcIdentity(const Audit& audit);

}  // namespace kestrane
