#include "run/previous.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audit/audit.h"
#include "audit/values.h"
#include "base/sys.h"
#include "collect/standin.h"
#include "report/json.h"
#include "report/json_read.h"

namespace kestrane {
namespace {

Audit pc(const std::string& computer, const std::string& serial, const char* date) {
  Audit a;
  a.Date = dmtf(date);
  a.Computer = computer;
  a.Maker = "Corvell Systems";
  a.Model = "Lumen 14 G3";
  a.Serial = serial;
  return a;
}

const char kNow[] = "20250210140000";

// Which data file of the folder is the previous audit of the PC audited now, and why none is.
TEST(FindPrevious, TheNewestEarlierAuditOfTheSamePC) {
  test::ScratchFolder scratch("kestrane-previous-test");
  const Audit now = pc("HALDEN-LT07", "CVL8K2M4Q7", kNow);
  const Audit placeholderNow = pc("FRONT-DESK", "To be filled by O.E.M.", kNow);
  std::string big = jsonText(pc("HALDEN-LT07", "CVL8K2M4Q7", "20240101090000"));
  big.insert(big.rfind('}'), ", \"pad\": \"" + std::string(kDataFileLimit, 'x') + "\"");
  struct File {
    std::string name;
    std::string text;
  };
  const auto data = [](const std::string& computer, const std::string& serial, const char* date) {
    return jsonText(pc(computer, serial, date));
  };
  const struct {
    const char* name;
    std::vector<File> files;
    const Audit& audit;
    std::string found;   // the file's name, or empty
    std::string reason;  // the error, "%s" for the folder
  } cases[] = {
      {"an empty folder", {}, now, "", ""},
      {"the same PC for another customer",
       {{"Audit - Acme - HALDEN-LT07 - 2024-05-14 0915.json",
         data("HALDEN-LT07", "CVL8K2M4Q7", "20240514091500")}},
       now,
       "Audit - Acme - HALDEN-LT07 - 2024-05-14 0915.json",
       ""},
      {"the newest of the earlier ones, not a later one",
       {{"Audit - HALDEN-LT07 - 2024-05-14 0915.json",
         data("HALDEN-LT07", "CVL8K2M4Q7", "20240514091500")},
        {"Audit - HALDEN-LT07 - 2024-05-14 0915 (2).json",
         data("HALDEN-LT07", "CVL8K2M4Q7", "20240514091540")},
        {"Audit - HALDEN-LT07 - 2023-11-02 1400.json",
         data("HALDEN-LT07", "CVL8K2M4Q7", "20231102140000")},
        {"Audit - HALDEN-LT07 - 2026-01-01 0800.json",
         data("HALDEN-LT07", "CVL8K2M4Q7", "20260101080000")}},
       now,
       "Audit - HALDEN-LT07 - 2024-05-14 0915 (2).json",
       ""},
      {"renamed since: the serial says it is the same PC",
       {{"Audit - LAPTOP-OLD - 2024-05-14 0915.json",
         data("LAPTOP-OLD", "cvl8k2m4q7 ", "20240514091500")}},
       now,
       "Audit - LAPTOP-OLD - 2024-05-14 0915.json",
       ""},
      {"a placeholder serial: the computer name says it",
       {{"Audit - FRONT-DESK - 2024-05-14 0915.json",
         data("FRONT-DESK", "Default string", "20240514091500")},
        {"Audit - BACK-OFFICE - 2024-06-14 0915.json",
         data("BACK-OFFICE", "To be filled by O.E.M.", "20240614091500")}},
       placeholderNow,
       "Audit - FRONT-DESK - 2024-05-14 0915.json",
       ""},
      {"another PC of the same name, and no audit of this one",
       {{"Audit - HALDEN-LT07 - 2024-05-14 0915.json",
         data("HALDEN-LT07", "CVL0000001", "20240514091500")}},
       now,
       "",
       "%s/Audit - HALDEN-LT07 - 2024-05-14 0915.json is an audit of another PC named "
       "HALDEN-LT07 (serial CVL0000001)"},
      {"another PC of the same name since, and an older audit of this one",
       {{"Audit - HALDEN-LT07 - 2024-05-14 0915.json",
         data("HALDEN-LT07", "CVL0000001", "20240514091500")},
        {"Audit - HALDEN-LT07 - 2023-05-14 0915.json",
         data("HALDEN-LT07", "CVL8K2M4Q7", "20230514091500")}},
       now,
       "Audit - HALDEN-LT07 - 2023-05-14 0915.json",
       ""},
      {"the newest of this PC is broken",
       {{"Audit - HALDEN-LT07 - 2024-05-14 0915.json", "{\"format\": \"kestrane-audit\", "},
        {"Audit - HALDEN-LT07 - 2023-05-14 0915.json",
         data("HALDEN-LT07", "CVL8K2M4Q7", "20230514091500")}},
       now,
       "",
       "read %s/Audit - HALDEN-LT07 - 2024-05-14 0915.json: not valid JSON (at byte 30)"},
      {"the newest of this PC is from a newer Kestrane",
       {{"Audit - HALDEN-LT07 - 2024-05-14 0915.json",
         R"({"format": "kestrane-audit", "version": 2, "date": "2024-05-14T09:15:00Z",
             "computer": "HALDEN-LT07", "manufacturer": "", "model": "", "serial": ""})"}},
       now,
       "",
       "read %s/Audit - HALDEN-LT07 - 2024-05-14 0915.json: written by a newer Kestrane (data "
       "file version 2; this one reads version 1)"},
      {"the newest of this PC is of another format",
       {{"Audit - HALDEN-LT07 - 2024-05-14 0915.json", R"({"computer": "HALDEN-LT07"})"}},
       now,
       "",
       "read %s/Audit - HALDEN-LT07 - 2024-05-14 0915.json: not a Kestrane data file (no "
       "\"format\": \"kestrane-audit\")"},
      {"the newest of this PC is too large",
       {{"Audit - HALDEN-LT07 - 2024-05-14 0915.json", big}},
       now,
       "",
       "read %s/Audit - HALDEN-LT07 - 2024-05-14 0915.json: larger than 32 MB"},
      {"other files are no audits of this PC",
       {{"notes.json", "not json"},
        {"Audit - OTHER-PC - 2024-06-14 0915.json", "broken"},
        {"Audit - HALDEN-LT07 - 2024-05-14 0915.html", "<html>"},
        {"Audit - HALDEN-LT07 - 2024-05-14 0915.json",
         data("HALDEN-LT07", "CVL8K2M4Q7", "20240514091500")}},
       now,
       "Audit - HALDEN-LT07 - 2024-05-14 0915.json",
       ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string folder = scratch / std::to_string(++n);
    test::makeFolder(folder);
    for (const File& f : c.files)
      ASSERT_FALSE(sys::writeFile(sys::joinPath(folder, f.name), f.text));
    Audit previous;
    std::string file = "untouched";
    const Error err = findPrevious(folder, c.audit, previous, file);
    std::string reason = c.reason;
    if (const size_t at = reason.find("%s/"); at != std::string::npos) {
      reason.replace(at, 3, sys::joinPath(folder, ""));
    }
    EXPECT_EQ(err.text(), reason) << c.name;
    EXPECT_EQ(file, c.found) << c.name;
    EXPECT_EQ(previous.Date.isZero(), c.found.empty()) << c.name;
  }
}

}  // namespace
}  // namespace kestrane
