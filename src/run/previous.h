#pragma once

#include <string>

#include "audit/audit.h"
#include "base/datetime.h"
#include "base/error.h"

namespace kestrane {

// The previous audit of the same PC as audit (pcIdentity), whatever its customer: the newest
// data file in folder, by the date in its name, whose audit is of the same PC and earlier than
// audit.Date (previous.cpp). Data files are known by the names Generate gives them; of each only
// the start is read until one of this PC turns up, which is then read whole. On success file
// holds the data file's name (without the folder) and previous its audit; file is empty when
// there is none. Fails, with the reason to log, when the newest data file named for this PC
// cannot be read or is no data file this program reads ("read <path>: <reason>"), when the
// folder cannot be listed, and when no audit of this PC is found but one of another PC of the
// same name is ("<path> is an audit of another PC named <name> (serial <serial>)"); file is
// then empty.
Error findPrevious(const std::string& folder, const Audit& audit, Audit& previous,
                   std::string& file);

// The date of the newest audit in folder dated from since on of the PC that pc describes: by
// pcIdentity, or, when pc holds only a computer name (before anything is collected), by that
// name. The zero time when there is none. Only the start of each data file is read; a file that
// cannot be read does not count. Cannot fail.
DateTime latestAuditSince(const std::string& folder, const Audit& pc, DateTime since);

}  // namespace kestrane
