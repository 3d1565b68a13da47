// One of many processes that append a row to one summary file at the same moment, for
// scripts/check-append:
//   append_stress.exe <summary path> <index> <start time> <long> <alone path>
// Before the start it appends the same row to a summary of its own at <alone path>: the row, as
// one writer alone writes it, that the shared summary must hold whole. The start time is in
// milliseconds since 1 January 1970 (UTC): every copy waits for it, so that they all append
// together instead of in the order they were started. <long> is 1 for a row far longer than the
// writer's 4096-byte buffer. Exit status 0 when the append succeeded; otherwise 1, with the error
// on standard error. A copy that arrives after the start time says so on standard output.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audit/audit.h"
#include "base/sys_win.h"
#include "report/csv.h"

namespace {

int64_t unixMillis() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const uint64_t ticks = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  // FILETIME counts 100 ns steps from 1601; 11644473600 s lie between 1601 and 1970.
  return static_cast<int64_t>(ticks / 10000) - 11644473600000;
}

// Text that shows where it came from at every place: a torn or interleaved row cannot carry
// another process's marks in the middle of its own.
std::string marked(int index, size_t length) {
  const std::string mark = "<" + std::to_string(index) + ">";
  std::string text;
  while (text.size() < length) text += mark;
  return text;
}

}  // namespace

// A wide main: the summary path keeps every character, whatever the code page.
int wmain(int argc, wchar_t** argv) {
  if (argc != 6) {
    std::fprintf(
        stderr, "usage: append_stress <summary path> <index> <start ms> <long 0|1> <alone path>\n");
    return 2;
  }
  const std::string path = kestrane::sys::narrow(argv[1]);
  const int index = _wtoi(argv[2]);
  const int64_t start = _wcstoi64(argv[3], nullptr, 10);
  const bool longRow = _wtoi(argv[4]) != 0;
  const std::string alone = kestrane::sys::narrow(argv[5]);

  kestrane::Audit audit;
  audit.Computer = "PC-" + std::to_string(index);
  audit.Customer = marked(index, 40);
  // A comma and a line break make the cell quoted and multi-line, so a reader must parse it.
  audit.Warn = {marked(index, longRow ? 9000 : 100), "line one,\nline two of " + audit.Computer};

  if (kestrane::Error err = AppendCSV(audit, alone)) {
    std::fprintf(stderr, "PC-%d alone: %s\n", index, err.text().c_str());
    return 1;
  }

  const int64_t late = unixMillis() - start;
  if (late > 0) {
    // Started too slowly to append together with the others: the script counts these.
    std::printf("late %lld ms\n", static_cast<long long>(late));
  }
  while (true) {
    const int64_t left = start - unixMillis();
    if (left <= 0) break;
    Sleep(static_cast<DWORD>(left > 50 ? 50 : left));
  }
  kestrane::Error err = AppendCSV(audit, path);
  if (err) {
    std::fprintf(stderr, "PC-%d: %s\n", index, err.text().c_str());
    return 1;
  }
  return 0;
}
