#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "audit/audit.h"
#include "base/error.h"
#include "report/letterhead.h"

namespace kestrane {

// The report page (html.cpp): one self-contained HTML text, headed with the maker's details.
// Cannot fail.
std::string HTML(const Audit& audit);

// The same on the technician's letterhead: its logo, company and lines head the page, the
// company names the page and signs under the auditor, its accent colours the headings, and the
// footer credits only the program. A letterhead that is not set() leaves the maker's details.
std::string HTML(const Audit& audit, const Letterhead& letterhead);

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

// The largest data file read back, and the most values and the deepest nesting in one: a PC
// with 50,000 programs writes about 12 MB and 300,000 values nested four deep, and a file read
// back is held as a whole in memory, which a 32-bit program on a pen drive has little of.
inline constexpr size_t kDataFileLimit = size_t{32} * 1024 * 1024;
inline constexpr size_t kDataValueLimit = 1'000'000;
inline constexpr int kDataDepthLimit = 16;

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
// reading them, and the audit holds none. Fails as parseAudit does.
Error parseAuditSummary(std::string_view text, Audit& audit);

// Whether a text that parseAudit refuses still says it is a data file: a JSON object (within the
// limits above) whose "format" is kDataFormat, as one written by a newer version is. Its
// "customer" then goes to customer (empty when it has none that is a text).
bool claimsDataFile(std::string_view text, std::string& customer);

// parseAudit of the file at path, read up to kDataFileLimit; the error reads
// "read <path>: <reason>".
Error readAudit(const std::string& path, Audit& audit);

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

// The 23 texts of the audit's summary row, in column order (csv.cpp). Cannot fail.
std::vector<std::string> CSVRow(const Audit& audit);

// What follows the summary's path in the error of a file AppendCSV will not add to: its advice
// is to start anew, not to close the file.
inline constexpr char kNotASummary[] =
    " is not a Kestrane summary in UTF-8; start a new summary file";

// Appends the audit's summary row to the file at path (UTF-8), writing the byte-order mark and
// the header first when the file does not exist yet or is empty, and a CR LF first when the file
// does not end with a line end. A summary that already holds a header gets each value under its
// own heading, found by name, and an empty cell under a heading it does not know; a file that is
// not UTF-8 text or whose first line holds none of the headings fails with path + kNotASummary
// and is left as it was. Returns the first error met (csv.cpp); after a failed write the file is
// cut back to what it held before, so a row is whole or absent.
Error AppendCSV(const Audit& audit, const std::string& path);

}  // namespace kestrane
