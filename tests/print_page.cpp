// Writes the report page of the recorded laptop to standard output, byte for byte: the page that
// tests/data/collector-output.html holds, for tools outside the program (the browser check) and
// for making that file again after a deliberate change of the page.
//   print_page tests/data/collector-output.txt >page.html
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "report/golden_audit.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: print_page COLLECTOR-OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "print_page: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string output{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

  const std::string page = kestrane::test::goldenAudit(output).HTML();
  if (std::fwrite(page.data(), 1, page.size(), stdout) != page.size()) return 1;
  return std::fflush(stdout) == 0 ? 0 : 1;
}
