// Writes the report page of the recorded laptop to standard output, byte for byte: the page that
// tests/data/collector-output.html holds, for tools outside the program (the browser check) and
// for making that file again after a deliberate change of the page. With --data, the audit's
// data file instead, which tests/data/collector-output.json holds; with --letterhead, the page on
// the test letterhead with its logo, which tests/data/collector-output-letterhead.html holds.
// With --overview, the test site's data files (report/site_fixture.h) are written into FOLDER,
// which must exist, and the site overview of its first customer is printed, as
// tests/data/site-overview.html holds it.
//   print_page tests/data/collector-output.txt >page.html
//   print_page --data tests/data/collector-output.txt >tests/data/collector-output.json
//   print_page --overview FOLDER >overview.html
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "report/golden_audit.h"
#include "report/html.h"
#include "report/json.h"
#include "report/overview.h"
#include "report/site_fixture.h"
#include "report/test_logo.h"
#include "run/overviews.h"

namespace {

int print(const std::string& page) {
  if (std::fwrite(page.data(), 1, page.size(), stdout) != page.size()) return 1;
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--overview") {
    std::string page;
    kestrane::Error err = kestrane::test::writeSite(argv[2]);
    if (!err) err = kestrane::overviewPage(argv[2], "Halden & Co", kestrane::test::siteNow(), page);
    if (err) {
      std::fprintf(stderr, "print_page: %s\n", err.text().c_str());
      return 1;
    }
    return print(page);
  }
  const std::string option = argc == 3 ? argv[1] : "";
  const bool data = option == "--data";
  const bool letterhead = option == "--letterhead";
  if (argc != 2 && !data && !letterhead) {
    std::fprintf(
        stderr, "usage: print_page [--data | --letterhead] COLLECTOR-OUTPUT | --overview FOLDER\n");
    return 2;
  }
  const char* file = argv[argc - 1];
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "print_page: cannot read %s\n", file);
    return 1;
  }
  const std::string output{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

  const kestrane::Audit audit = kestrane::test::goldenAudit(output);
  return print(data         ? jsonText(audit)
               : letterhead ? HTML(audit, kestrane::test::goldenLetterhead())
                            : HTML(audit));
}
