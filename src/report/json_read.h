#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "audit/audit.h"
#include "base/error.h"

namespace kestrane {

// The largest data file read back, and the most values and the deepest nesting in one: a PC
// with 50,000 programs writes about 12 MB and 300,000 values nested four deep, and a file read
// back is held as a whole in memory, which a 32-bit program on a pen drive has little of.
inline constexpr size_t kDataFileLimit = size_t{32} * 1024 * 1024;
inline constexpr size_t kDataValueLimit = 1'000'000;
inline constexpr int kDataDepthLimit = 16;

// How much of a data file a reader of many (the site overview) reads first, hoping that its start
// holds all it needs (parseAuditSummary): all but the lists of a PC's audit, its observations and
// changes included, fit in a few kilobytes; a longer file is read whole.
inline constexpr size_t kDataFileStart = size_t{16} * 1024;

// An audit read back from a data file's text (json_read.cpp), the form values, facts and
// findings as the file holds them; texts the page shows beside a fact in machine form (sizes,
// the installation date as a text, ...) stay empty, and the servicing end holds only its day.
// A data file is outside input: a value of the wrong type, or missing, is read as unknown (as a
// fresh Audit has it). Fails, with a reason that names no path, for a text that is not JSON,
// nests deeper or holds more values than the limits above, or is not a data file of a version
// this program reads; audit is then as it was given.
Error parseAudit(std::string_view text, Audit& audit);

// parseAudit without the programs and the updates, for a reader of many data files that shows
// neither: their lists are only checked to be well-formed JSON, which is many times quicker than
// reading them, and the audit holds none. Where every other member the reader takes came before
// them, as this version writes its files, the reading stops at the first of them: what follows is
// not checked, so text may be only the start of a data file, cut anywhere after that point.
// Fails as parseAudit does.
Error parseAuditSummary(std::string_view text, Audit& audit);

// Whether a text that parseAudit refuses still says it is a data file: a JSON object (within the
// limits above) whose "format" is kDataFormat, as one written by a newer version is. Its
// "customer" then goes to customer (empty when it has none that is a text).
bool claimsDataFile(std::string_view text, std::string& customer);

// Whether text begins as a data file does, '{' and "format": kDataFormat first (blanks and a
// byte-order mark aside), however damaged the rest: a data file cut short or garbled, whatever
// its file name, whose customer cannot be told.
bool beginsAsDataFile(std::string_view text);

// parseAudit of the file at path, read up to kDataFileLimit; the error reads
// "read <path>: <reason>".
Error readAudit(const std::string& path, Audit& audit);

}  // namespace kestrane
