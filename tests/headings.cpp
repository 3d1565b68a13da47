// Prints the headings of one of the program's tables, one per line (UTF-8, LF), for the checks
// that read the program's outputs or describe them: the summary's columns, or the site
// overview's table of PCs.
//   kestrane_headings summary
//   kestrane_headings overview
// Exit status 2, with a usage line, for anything else.
#include <cstdio>
#include <string_view>
#include <vector>

#include "report/csv.h"
#include "report/overview.h"

namespace {

int print(const std::vector<std::string_view>& headings) {
  for (const std::string_view heading : headings) {
    if (std::fwrite(heading.data(), 1, heading.size(), stdout) != heading.size() ||
        std::fputc('\n', stdout) == EOF) {
      return 1;
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view table = argc == 2 ? argv[1] : "";
  if (table == "summary") return print(kestrane::summaryHeadings());
  if (table == "overview") return print(kestrane::overviewHeadings());
  std::fprintf(stderr, "usage: kestrane_headings summary|overview\n");
  return 2;
}
