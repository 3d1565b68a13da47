#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "audit/audit.h"
#include "base/error.h"

namespace kestrane {

// The summary's headings in column order (csv.cpp): the header row AppendCSV writes, and the
// names by which it finds the columns of a summary that already has one.
std::vector<std::string_view> summaryHeadings();

// The texts of the audit's summary row, one under each of summaryHeadings (csv.cpp). Cannot fail.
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
