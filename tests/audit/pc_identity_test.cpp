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
      // Once merged different PCs: texts not on a fixed list.
      {"1234567890", true},
      {"123456789", true},
      {"0123456789", true},
      {"2345678", true},
      {"To be filled by O.E.M", true},
      {"To Be Filled By O.E.M", true},
      {"to-be-filled-by-oem", true},
      {"Chassis Serial Number", true},
      {"Base Board Serial Number", true},
      {"Not Specified", true},
      {"Not Applicable", true},
      {"N/A", true},
      {"n / a", true},
      {"OEM", true},
      {"O.E.M.", true},
      {"00000000-0000-0000-0000-000000000000", true},
      {"FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF", true},
      {"ffffffff-ffff-ffff-ffff-ffffffffffff", true},
      {"03000200-0400-0500-0006-000700080009", true},
      {"{03000200-0400-0500-0006-000700080009}", true},
      {"CVL8K2M4Q7", false},
      {"0000000A", false},  // one different character is a serial
      {"Default string 2", false},
      {"5CG1234XYZ", false},
      {"1234567809", false},
      {"123", false},
      {"9876543210", false},
      {"4C4C4544-0038-4B10-8032-C7C04F4B3332", false},
      {"03000200-0400-0500-0006-00070008000A", false},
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

Audit withUUID(Audit audit, std::string uuid) {
  audit.UUID = std::move(uuid);
  return audit;
}

TEST(PcIdentity, PlaceholderSerialsFallBackToTheUUIDThenTheName) {
  const std::string uuid = "4C4C4544-0038-4B10-8032-C7C04F4B3332";
  const Audit store = withUUID(pc("STORE", "Tarrow", "Mini T2", "To be filled by O.E.M"), uuid);
  const struct {
    const char* what;
    Audit other;
    bool same;
  } cases[] = {
      {"the same UUID, written otherwise",
       withUUID(pc("SHOP", "Tarrow", "Mini T2", "Default string"),
                "{4c4c4544-0038-4b10-8032-c7c04f4b3332}"),
       true},
      {"another UUID, the same name",
       withUUID(pc("STORE", "Tarrow", "Mini T2", "To be filled by O.E.M"),
                "4C4C4544-0038-4B10-8032-C7C04F4B3333"),
       false},
      {"no UUID, the same name", pc("STORE", "Tarrow", "Mini T2", "To be filled by O.E.M"), false},
      {"a real serial is the serial, whatever the UUID",
       withUUID(pc("STORE", "Tarrow", "Mini T2", "TRW-0091"), uuid), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pcIdentity(store) == pcIdentity(c.other), c.same) << c.what;
  }
  // Placeholder UUIDs fall back to the name.
  const Audit a =
      withUUID(pc("FRONT", "Tarrow", "Mini", "0"), "03000200-0400-0500-0006-000700080009");
  const Audit b =
      withUUID(pc("BACK", "Tarrow", "Mini", "0"), "03000200-0400-0500-0006-000700080009");
  EXPECT_NE(pcIdentity(a), pcIdentity(b));
  EXPECT_EQ(pcIdentity(a),
            pcIdentity(withUUID(pc("front", "", "", ""), "00000000-0000-0000-0000-000000000000")));
}

Audit withDisk(Audit audit, std::string serial) {
  audit.Disks.push_back(
      {"Disk 0", "SSD", "SATA", "Healthy", std::move(serial), false, true, 256e9});
  return audit;
}

// Audits that share an identity are of one PC when the name or a disk says so too.
TEST(IsSamePC, TheNameOrADiskConfirmsTheIdentity) {
  const Audit laptop =
      withDisk(pc("HALDEN-LT07", "Corvell Systems", "Lumen 14 G3", "CVL8K2M4Q7"), "S4EWNX0R");
  const struct {
    const char* what;
    Audit other;
    bool same;
  } cases[] = {
      {"the same name, another disk",
       withDisk(pc("halden-lt07", "Corvell Systems", "Lumen 14 G3", "CVL8K2M4Q7"), "WD-1"), true},
      {"renamed, the same disk",
       withDisk(pc("RECEPTION", "Corvell Systems", "Lumen 14 G3", "CVL8K2M4Q7"), " s4ewnx0r"),
       true},
      // Two PCs whose firmware carries one serial once became one row and one "nothing has
      // changed".
      {"another name and no disk in common",
       withDisk(pc("RECEPTION", "Corvell Systems", "Lumen 14 G3", "CVL8K2M4Q7"), "WD-1"), false},
      {"another name and no disks read",
       pc("RECEPTION", "Corvell Systems", "Lumen 14 G3", "CVL8K2M4Q7"), false},
      {"another name, disks whose serials are placeholders",
       withDisk(withDisk(pc("RECEPTION", "Corvell Systems", "Lumen 14 G3", "CVL8K2M4Q7"), ""), "0"),
       false},
      {"another identity, the same name and disk",
       withDisk(pc("HALDEN-LT07", "Corvell Systems", "Lumen 14 G3", "CVL0000001"), "S4EWNX0R"),
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isSamePC(laptop, c.other), c.same) << c.what;
    EXPECT_EQ(isSamePC(c.other, laptop), c.same) << c.what << " (the other way round)";
  }
  // Disk serials that are placeholders say nothing, however many disks show them.
  EXPECT_FALSE(isSamePC(withDisk(pc("A", "M", "X", "SER-1"), "0"),
                        withDisk(pc("B", "M", "X", "SER-1"), "0")));
  EXPECT_FALSE(isSamePC(pc("", "", "", ""), pc("", "", "", "")));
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
