// Collector output bytes through the whole report path: ParseOutput, the audit build with a
// pinned clock, the page, the data file and the summary row as AppendCSV writes it. Aborts when a
// value opens a tag of its own on the page, a summary cell could be read as a formula, or any of
// the three holds bytes that are not UTF-8.
//
// An "@@form" record in the input, which the build itself ignores, supplies the form values
// (Customer, Location, User, Asset, Auditor, FullKey=1), so that they are fuzzed as well.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "assess/build.h"
#include "audit/audit.h"
#include "audit/values.h"
#include "collect/parser.h"
#include "fuzz/collector_audit.h"
#include "fuzz/utf8_check.h"
#include "report/csv.h"
#include "report/html.h"
#include "report/json.h"
#include "report/page_tags.h"

namespace kestrane {
namespace {

[[noreturn]] void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "collector_fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

// The checks are not the code under test: left uninstrumented, they neither slow the target
// down nor feed their own comparisons to the fuzzer as coverage.
#define KESTRANE_CHECKER __attribute__((no_sanitize("coverage")))

KESTRANE_CHECKER bool sameBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Whether the text from a "<" on starts with one of the page's tags.
KESTRANE_CHECKER bool opensPageTag(std::string_view at) {
  const size_t end = at.find('>');
  if (end == std::string_view::npos) return false;
  const std::string_view tag = at.substr(0, end + 1);
  for (std::string_view known : test::kPageTags) {
    if (sameBytes(tag, known)) return true;
  }
  return false;
}

KESTRANE_CHECKER void checkPage(std::string_view page) {
  for (size_t at = page.find('<'); at != std::string_view::npos; at = page.find('<', at + 1)) {
    if (!opensPageTag(page.substr(at))) fail("a value opens a tag", page.substr(at, 80));
  }
}

// The records of a CSV text as a spreadsheet reads them: quoted fields with doubled quotes,
// records ending in CR LF.
KESTRANE_CHECKER std::vector<std::vector<std::string>> readCSV(std::string_view text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '"') {
      for (++i;; ++i) {
        if (i >= text.size()) fail("unterminated quoted field", field);
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          field += text[i];
        }
      }
    } else {
      while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '"') {
        field += text[i++];
      }
    }
    if (i < text.size() && text[i] == ',') {
      record.push_back(std::move(field));
      field.clear();
      ++i;
    } else if (text.substr(i, 2) == "\r\n") {
      record.push_back(std::move(field));
      field.clear();
      records.push_back(std::move(record));
      record.clear();
      i += 2;
    } else {
      fail("malformed field", text.substr(i, 80));
    }
  }
  if (!record.empty() || !field.empty()) fail("last record without CR LF", field);
  return records;
}

KESTRANE_CHECKER void checkCells(const std::vector<std::string>& row) {
  for (const std::string& cell : row) {
    if (cell.size() >= 2 && std::string_view("=+-@\t\r").find(cell[0]) != std::string_view::npos) {
      fail("cell read as a formula", cell);
    }
  }
}

std::string csvPath() {
  return (std::filesystem::temp_directory_path() /
          ("kestrane-fuzz-" + std::to_string(getpid()) + ".csv"))
      .string();
}

void checkSummary(const Audit& audit) {
  static const std::string path = csvPath();
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  if (Error err = AppendCSV(audit, path)) fail("AppendCSV failed", err.text());
  std::ifstream in(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(path, ignored);
  if (!fuzz::validUtf8(text)) fail("summary not UTF-8", text.substr(0, 200));

  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (!std::string_view(text).starts_with(kBom)) fail("no byte-order mark", text.substr(0, 16));
  const auto records = readCSV(std::string_view(text).substr(kBom.size()));
  if (records.size() != 2) fail("not header and one row", text.substr(0, 200));
  const size_t columns = CSVRow(audit).size();
  for (const auto& record : records) {
    if (record.size() != columns) fail("wrong number of cells", text.substr(0, 200));
    checkCells(record);
  }
}

}  // namespace
}  // namespace kestrane

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestrane;
  const Audit audit =
      fuzz::collectorAudit(std::string_view(reinterpret_cast<const char*>(data), size));

  const std::string page = HTML(audit);
  if (!fuzz::validUtf8(page)) fail("page not UTF-8", page.substr(0, 200));
  checkPage(page);
  if (!fuzz::validUtf8(jsonText(audit))) fail("data file not UTF-8", audit.Computer);
  checkSummary(audit);
  return 0;
}
