#include "audit/pc_identity.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrane {
namespace {

TEST(PlaceholderSerial, FirmwareDefaultsAreNoSerial) {
  const struct {
    const char* serial;
    bool placeholder;
  } cases[] = {
      {"", true},
      {"   ", true},
      {"To be filled by O.E.M.", true},
      {"TO BE FILLED BY O.E.M.", true},
      {"  Default string ", true},
      {"System Serial Number", true},
      {"0", true},
      {"None", true},
      {"00000000", true},
      {"XXXXXXXXXX", true},
      {"..........", true},
      {"CVL8K2M4Q7", false},
      {"0000000A", false},  // one different character is a serial
      {"Default string 2", false},
      {"5CG1234XYZ", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(placeholderSerial(c.serial), c.placeholder) << '"' << c.serial << '"';
  }
}

Audit pc(std::string computer, std::string maker, std::string model, std::string serial) {
  Audit audit;
  audit.Computer = std::move(computer);
  audit.Maker = std::move(maker);
  audit.Model = std::move(model);
  audit.Serial = std::move(serial);
  return audit;
}

TEST(PcIdentity, SamePcExactlyWhenTheRuleSaysSo) {
  const Audit laptop = pc("HALDEN-LT07", "Corvell Systems", "Lumen 14 G3", "CVL8K2M4Q7");
  const struct {
    const char* what;
    Audit other;
    bool same;
  } cases[] = {
      {"renamed since", pc("HALDEN-LT99", "Corvell Systems", "Lumen 14 G3", "CVL8K2M4Q7"), true},
      {"case and blanks", pc("x", " corvell systems", "LUMEN 14 G3 ", "cvl8k2m4q7"), true},
      {"same name, another serial",
       pc("HALDEN-LT07", "Corvell Systems", "Lumen 14 G3", "CVL0000001"), false},
      {"same serial, another maker", pc("HALDEN-LT07", "Tarsis", "Lumen 14 G3", "CVL8K2M4Q7"),
       false},
      {"same serial, another model", pc("HALDEN-LT07", "Corvell Systems", "Lumen 15", "CVL8K2M4Q7"),
       false},
      {"placeholder serial, same name", pc("HALDEN-LT07", "Corvell Systems", "Lumen 14 G3", "0"),
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pcIdentity(laptop) == pcIdentity(c.other), c.same) << c.what;
  }
}

TEST(PcIdentity, PlaceholderSerialsFallBackToTheComputerName) {
  const Audit a = pc("FRONTDESK", "Generic", "Board", "To be filled by O.E.M.");
  EXPECT_EQ(pcIdentity(a), pcIdentity(pc("frontdesk ", "Other", "Model", "Default string")));
  EXPECT_NE(pcIdentity(a),
            pcIdentity(pc("BACKOFFICE", "Generic", "Board", "To be filled by O.E.M.")));
  // A name that happens to look like a serial key is still a name.
  EXPECT_NE(pcIdentity(pc("ABC", "", "", "")), pcIdentity(pc("", "", "", "ABC")));
  EXPECT_EQ(pcIdentity(pc("", "Generic", "Board", "")), "");
}

}  // namespace
}  // namespace kestrane
