#include "base/cmdline.h"

#include <gtest/gtest.h>

namespace kestrane {
namespace {

TEST(WindowsCommandLine, QuotesSoTheArgumentsComeBackUnchanged) {
  struct Case {
    std::vector<std::string> argv;
    std::string want;
  } cases[] = {
      {{}, ""},
      {{"powershell.exe"}, "powershell.exe"},
      {{"C:\\Program Files\\p.exe", "-File", "C:\\Temp dir\\k.ps1"},
       "\"C:\\Program Files\\p.exe\" -File \"C:\\Temp dir\\k.ps1\""},
      {{"a", ""}, "a \"\""},
      {{"", "b"}, "\"\" b"},
      {{"tab\there"}, "\"tab\there\""},
      // Backslashes are literal unless a quote follows them.
      {{"C:\\Temp\\k.ps1"}, "C:\\Temp\\k.ps1"},
      {{"C:\\Temp\\"}, "C:\\Temp\\"},
      {{"a\\\\b"}, "a\\\\b"},
      // In front of the closing quote they must be doubled, or the quote would be taken literally.
      {{"C:\\Temp dir\\", "x"}, "\"C:\\Temp dir\\\\\" x"},
      {{"a b\\\\"}, "\"a b\\\\\\\\\""},
      // A quote is escaped, and so are the backslashes in front of it.
      {{"say\"hi"}, "say\\\"hi"},
      {{"\""}, "\\\""},
      {{"a\\\"b"}, "a\\\\\\\"b"},
      {{"a b\"c"}, "\"a b\\\"c\""},
      {{"x\\\\\" y"}, "\"x\\\\\\\\\\\" y\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(windowsCommandLine(c.argv), c.want) << "argv: " << testing::PrintToString(c.argv);
  }
}

}  // namespace
}  // namespace kestrane
