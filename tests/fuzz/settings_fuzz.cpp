// Settings file bytes through the decoder and back through the encoder: whatever a file held,
// what save() writes for it must read back to the same values. The same input, cut at its
// first three NULs, also serves as four typed values written straight away, bytes that are not
// UTF-8 included.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/settings.h"
#include "fuzz/utf8_check.h"

namespace kestrane {
namespace {

[[noreturn]] void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "settings_fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

// What a value comes back as: bytes outside well-formed UTF-8 are written as U+FFFD.
Cfg expectedBack(const Cfg& cfg) {
  Cfg back = cfg;
  for (std::string* text : cfgTexts(back)) *text = fuzz::repairUtf8(*text);
  return back;
}

void checkRoundTrip(const Cfg& cfg) {
  const std::string text = encodeCfg(cfg);
  if (!fuzz::validUtf8(text)) fail("file not UTF-8", text);
  if (text.find_first_of("<>&") != std::string::npos) fail("unescaped < > or &", text);
  if (text.find("\xE2\x80\xA8") != std::string::npos ||
      text.find("\xE2\x80\xA9") != std::string::npos) {
    fail("unescaped line separator", text);
  }
  if (text.empty() || text.front() != '{' || text.back() != '}') fail("not one object", text);

  const Cfg back = decodeCfg(text);
  if (back != expectedBack(cfg)) fail("values changed on the way back", text);
  // Saved again, the values read back stay as they are.
  if (decodeCfg(encodeCfg(back)) != back) fail("a second save reads back differently", text);
}

Cfg splitAtNuls(std::string_view text) {
  Cfg cfg;
  std::string* out[] = {&cfg.Folder, &cfg.Customer, &cfg.Location};
  for (std::string* field : out) {
    const size_t nul = text.find('\0');
    if (nul == std::string_view::npos) break;
    *field = text.substr(0, nul);
    text.remove_prefix(nul + 1);
  }
  cfg.Auditor = text;
  return cfg;
}

}  // namespace
}  // namespace kestrane

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestrane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkRoundTrip(decodeCfg(text));
  checkRoundTrip(splitAtNuls(text));
  return 0;
}
