#pragma once

#include <string>
#include <string_view>

#include "audit/audit.h"

namespace kestrane {

// Whether a firmware serial number or UUID tells nothing about the PC, so that many PCs of a site
// may share it. Recognised by rule, with letter case, blanks and punctuation not counting ("To Be
// Filled By O.E.M" is "To be filled by O.E.M."): nothing at all; one character repeated
// ("0000000", "XXXXXXXX", an all-zero or all-F UUID); an ascending run of digits ("123456789",
// "1234567890"); and the texts that boards leave in place of one ("Default string", "System
// Serial Number", "None", "OEM", ..., the widely shipped UUID
// 03000200-0400-0500-0006-000700080009).
bool placeholderSerial(std::string_view serial);

// What makes two audits candidates for the same PC: the firmware serial number with its maker
// and model when the serial is real, else the firmware UUID when that is real, else the computer
// name. Letter case and surrounding blanks do not count, and a key of one kind never equals one
// of another. Empty when none is known: such an audit is the same as no other.
std::string pcIdentity(const Audit& audit);

// Whether two audits are of the same PC: their pcIdentity is the same and not empty, and either
// the computer names are the same or a disk of one has the serial number of a disk of the other.
// A renamed PC keeps its disks; two PCs whose firmware claims one identity (a cloned or unfilled
// serial or UUID) rarely share a name and never a disk.
bool isSamePC(const Audit& a, const Audit& b);

}  // namespace kestrane
