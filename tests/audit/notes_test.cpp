#include "audit/notes.h"

#include <gtest/gtest.h>

#include <string>

#include "audit/thresholds.h"

namespace kestrane {
namespace {

TEST(Notes, AsAnAuditKeepsThem) {
  const std::string limit(kNotesLimit, 'n');
  std::string longer = limit;
  longer.append("more");
  // Counted in characters: a two-byte character at the end is kept whole or not at all.
  std::string wide(kNotesLimit - 1, 'x');
  wide.append("\xc3\xbc");
  std::string wider = wide;
  wider.append("\xc3\xbc");
  const struct {
    const char* name;
    std::string typed, kept;
  } cases[] = {
      {"empty", "", ""},
      {"blank lines only", " \r\n\t\n ", ""},
      {"lines of the window's box", "Fan cleaned.\r\nPSU noisy.\r\n", "Fan cleaned.\nPSU noisy."},
      {"lone CR and LF", "a\rb\nc", "a\nb\nc"},
      {"tab kept, other control characters dropped", "a\tb\x01\x1b[31mc\x7f", "a\tb[31mc\x7f"},
      {"invalid UTF-8 replaced", "caf\xe9", "caf\xef\xbf\xbd"},
      {"at the limit", limit, limit},
      {"beyond it, cut", longer, limit},
      {"characters, not bytes", wider, wide},
  };
  for (const auto& c : cases) EXPECT_EQ(notesText(c.typed), c.kept) << c.name;
}

}  // namespace
}  // namespace kestrane
