// The tolerant value readers and text helpers on arbitrary bytes. Besides running clean under
// the sanitizers, each result must keep the promise its header makes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "audit/sections.h"
#include "audit/values.h"
#include "base/casemap.h"
#include "base/text.h"
#include "fuzz/utf8_check.h"
#include "run/names.h"

namespace kestrane {
namespace {

[[noreturn]] void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "values_fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

void checkDate(DateTime time, const char* reader) {
  // Printing must cope with whatever instant a reader made.
  const std::string shown = fdate(time, /*withTime=*/true);
  if (time.isZero() ? shown != "-" : shown.size() < 19) fail(reader, shown);
}

// "XXXXX-XXXXX-XXXXX-XXXXX-XXXXX" from the key alphabet and Windows 8's "N".
void checkKey(const std::string& key) {
  if (key.empty()) return;
  if (key.size() != 29) fail("key length", key);
  for (size_t i = 0; i < key.size(); ++i) {
    const bool hyphen = i % 6 == 5;
    if (hyphen ? key[i] != '-'
               : std::string_view("BCDFGHJKMPQRTVWXY2346789N").find(key[i]) ==
                     std::string_view::npos) {
      fail("key character", key);
    }
  }
}

bool isSubview(std::string_view part, std::string_view whole) {
  return part.empty() ||
         (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

void checkTrim(std::string_view text) {
  const std::string_view t = trimSpace(text);
  if (!isSubview(t, text)) fail("trimSpace left its input", t);
  if (trimSpace(t) != t) fail("trimSpace not idempotent", t);
  const std::string c = clean(text);
  if (!c.empty() && c != t) fail("clean changed more than the ends", c);
}

void checkNumbers(std::string_view text) {
  if (!std::isfinite(atof(text))) fail("atof not finite", text);
  atoi(text);
}

void checkCase(std::string_view text, bool valid) {
  for (const std::string& mapped : {toLower(text), toUpper(text)}) {
    if (valid && !fuzz::validUtf8(mapped)) fail("case mapping broke UTF-8", text);
  }
}

void checkSafeName(std::string_view text, bool valid) {
  const std::string name = SafeName(text);
  if (name.size() > 60) fail("SafeName too long", name);
  if (valid && !fuzz::validUtf8(name)) fail("SafeName broke UTF-8", name);
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 32 ||
        std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) {
      fail("SafeName kept a forbidden character", name);
    }
  }
}

}  // namespace
}  // namespace kestrane

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestrane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool valid = fuzz::validUtf8(text);

  checkDate(hotfixDate(text), "hotfixDate");
  checkDate(dmtf(text), "dmtf");
  checkKey(DecodeProductKey(std::vector<unsigned char>(data, data + size)));
  checkTrim(text);
  checkNumbers(text);
  checkCase(text, valid);
  checkSafeName(text, valid);
  return 0;
}
