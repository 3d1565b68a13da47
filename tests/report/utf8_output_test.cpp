// The page, the data file and the summary row hold only UTF-8, whatever bytes the audit's texts
// hold: the page declares UTF-8, the data file's readers refuse anything else, and a spreadsheet
// program reads the whole summary in one encoding.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "audit/audit.h"
#include "base/text.h"
#include "collect/standin.h"
#include "report/csv.h"
#include "report/hostile_audit.h"
#include "report/html.h"
#include "report/json.h"

namespace kestrane {
namespace {

TEST(ReportFiles, HoldOnlyUtf8WhateverTheTextsHold) {
  struct Case {
    const char* name;
    std::string_view text;
  } cases[] = {
      {"a name in code page 437", "J\x94rg M\x81ller"},
      {"stray continuation bytes", "\x80\xBF"},
      {"a character cut off", "Ger\xC3"},
      {"an overlong slash", "a\xC0\xAF"},
      {"an encoded surrogate", "\xED\xA0\x80"},
      {"bytes never in UTF-8", "\xFE\xFF"},
  };
  const test::ScratchFolder scratch("kestrane-utf8-test");
  for (const auto& c : cases) {
    const Audit audit = test::hostileAudit(std::string(c.text) + " & <b>");
    const std::string summaryPath = scratch / (std::string(c.name) + ".csv");
    ASSERT_FALSE(AppendCSV(audit, summaryPath)) << c.name;
    const struct {
      const char* file;
      std::string bytes;
    } files[] = {
        {"page", HTML(audit)},
        {"data file", jsonText(audit)},
        {"summary", test::readFile(summaryPath)},
    };
    for (const auto& f : files) {
      EXPECT_EQ(validUtf8Prefix(f.bytes), f.bytes.size())
          << c.name << ": the " << f.file << " is not UTF-8 from "
          << testing::PrintToString(f.bytes.substr(validUtf8Prefix(f.bytes), 40));
      // Repaired, not dropped: the text around the bad bytes is still there.
      EXPECT_NE(f.bytes.find(validUtf8(std::string(c.text))), std::string::npos)
          << c.name << ": the " << f.file;
    }
  }
}

}  // namespace
}  // namespace kestrane
