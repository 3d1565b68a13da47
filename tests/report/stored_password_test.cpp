#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "report/csv.h"
#include "report/golden_audit.h"
#include "report/html.h"
#include "report/json.h"
#include "test_support.h"

namespace kestrane {
namespace {

// The recorded desktop signs in by itself with a password stored in the registry. The collector
// looks only for the value's name, so the password reaches neither its output nor anything made
// from it; the observation says that there is one.
TEST(StoredPassword, ReachesNoReport) {
  const auto machine = nlohmann::json::parse(test::readData("machines/risky-desktop.json"));
  const std::string password =
      machine.at("registry")
          .at("HKLM:\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon")
          .at("DefaultPassword")
          .get<std::string>();
  ASSERT_FALSE(password.empty());
  const std::string output = test::readData("collector-risky-desktop.txt");
  ASSERT_NE(output.find("DefaultPassword=True"), std::string::npos);

  const Audit audit = test::goldenAudit(output);
  std::string row;
  for (const std::string& cell : CSVRow(audit)) row += cell + "\n";
  const struct {
    const char* name;
    std::string text;
  } places[] = {{"collector output", output},
                {"page", HTML(audit)},
                {"data file", jsonText(audit)},
                {"summary row", row}};
  for (const auto& place : places) {
    EXPECT_EQ(place.text.find(password), std::string::npos) << place.name;
  }
  const std::string page = HTML(audit);
  EXPECT_NE(page.find("Windows signs in by itself with a password stored in the registry"),
            std::string::npos);
}

}  // namespace
}  // namespace kestrane
