#pragma once

// Shared by the tests in which many appenders write to one summary file at once.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "audit/audit.h"
#include "base/sys.h"
#include "collect/standin.h"
#include "report/csv.h"

namespace kestrane::test {

// The header row that starts a new summary: its headings, as the program's table names them.
inline std::string summaryHeader() {
  std::string header;
  for (const std::string_view heading : summaryHeadings()) {
    if (!header.empty()) header += ',';
    header += heading;
  }
  return header + "\r\n";
}

// What a new summary starts with: the byte-order mark and the header row.
inline std::string summaryStart() { return "\xEF\xBB\xBF" + summaryHeader(); }

// An audit whose row shows appender n's number all through it, so that a piece of another row
// in its middle cannot go unseen; every third row is longer than the writer's 4096-byte buffer,
// so it reaches the file in several writes.
inline Audit numberedAudit(int n) {
  const std::string mark = "<" + std::to_string(n) + ">";
  std::string marks;
  while (marks.size() < (n % 3 == 0 ? 9000u : 100u)) marks += mark;
  Audit audit;
  audit.Computer = "PC-" + std::to_string(n);
  audit.Customer = marks.substr(0, 40);
  audit.Warn = {marks, "line one,\nline two of " + audit.Computer};
  return audit;
}

// The row alone that audit appends, from a file of its own in folder.
inline std::string rowAlone(const Audit& audit, const std::string& folder) {
  const std::string path = sys::joinPath(folder, "one row.csv");
  sys::removeFile(path);
  Error err = AppendCSV(audit, path);
  EXPECT_FALSE(err) << err.text();
  const std::string bytes = readFile(path);
  sys::removeFile(path);
  return bytes.substr(summaryStart().size());
}

// Whether summary is the mark and the header, then each of rows exactly once, whole, in any
// order.
inline testing::AssertionResult holdsEachRowOnce(const std::string& summary,
                                                 std::vector<std::string> rows) {
  const std::string start = summaryStart();
  if (summary.compare(0, start.size(), start) != 0) {
    return testing::AssertionFailure() << "no mark and header first: " << summary.substr(0, 200);
  }
  size_t at = start.size();
  while (at < summary.size()) {
    bool found = false;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (summary.compare(at, rows[i].size(), rows[i]) == 0) {
        at += rows[i].size();
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
        found = true;
        break;
      }
    }
    if (!found) {
      return testing::AssertionFailure()
             << "no whole row at byte " << at << ": " << summary.substr(at, 120);
    }
  }
  if (!rows.empty()) {
    return testing::AssertionFailure()
           << rows.size() << " rows missing, the first: " << rows.front().substr(0, 60);
  }
  return testing::AssertionSuccess();
}

}  // namespace kestrane::test
