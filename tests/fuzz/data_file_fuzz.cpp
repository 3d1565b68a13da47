// Data file bytes through the two readers: parseAudit, and parseAuditSummary, which skims the
// programs and updates instead of reading them. Whatever the bytes, a file that the whole reading
// takes, the summary reading takes too, with the same audit but for those two lists; and a file
// the summary reading takes reads back, through jsonText, as itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "audit/audit.h"
#include "report/json.h"
#include "report/json_read.h"

namespace kestrane {
namespace {

[[noreturn]] void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "data_file_fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

}  // namespace
}  // namespace kestrane

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestrane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Audit whole, summary;
  const Error wholeErr = parseAudit(text, whole);
  const Error summaryErr = parseAuditSummary(text, summary);
  if (wholeErr) return 0;
  if (summaryErr)
    fail("the summary reading refuses what the whole reading takes", summaryErr.text());
  whole.Software.clear();
  whole.Updates.clear();
  const std::string written = jsonText(summary);
  if (written != jsonText(whole)) fail("the summary reading reads otherwise", text);
  Audit again;
  if (parseAuditSummary(written, again) || jsonText(again) != written) {
    fail("a written summary does not read back as itself", written);
  }
  return 0;
}
