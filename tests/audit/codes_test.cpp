#include "audit/codes.h"

#include <gtest/gtest.h>

namespace kestrane {
namespace {

TEST(CodeTables, Lookup) {
  struct Case {
    const CodeTable& table;
    const char* tableName;
    std::string_view code;
    const char* want;
  } cases[] = {
      {chassisTypes(), "chassisTypes", "3", "Desktop"},
      {chassisTypes(), "chassisTypes", "9", "Laptop"},
      {chassisTypes(), "chassisTypes", "15", "Space-saving"},
      {chassisTypes(), "chassisTypes", "23", "Rack Mount Server"},
      {chassisTypes(), "chassisTypes", "36", "Stick PC"},
      {chassisTypes(), "chassisTypes", "99", ""},
      {chassisTypes(), "chassisTypes", "09", ""},
      {chassisTypes(), "chassisTypes", " 9", ""},
      {chassisTypes(), "chassisTypes", "9 ", ""},
      {chassisTypes(), "chassisTypes", "", ""},
      {pcSystemTypes(), "pcSystemTypes", "1", "Desktop"},
      {pcSystemTypes(), "pcSystemTypes", "2", "Laptop / Mobile"},
      {pcSystemTypes(), "pcSystemTypes", "4", "Server"},
      {pcSystemTypes(), "pcSystemTypes", "5", "Server"},
      {pcSystemTypes(), "pcSystemTypes", "7", "Server"},
      {pcSystemTypes(), "pcSystemTypes", "0", ""},
      {pcSystemTypes(), "pcSystemTypes", "8", ""},
      {memoryTypes(), "memoryTypes", "22", "DDR2 FB-DIMM"},
      {memoryTypes(), "memoryTypes", "26", "DDR4"},
      {memoryTypes(), "memoryTypes", "34", "DDR5"},
      {memoryTypes(), "memoryTypes", "35", "LPDDR5"},
      {memoryTypes(), "memoryTypes", "23", ""},
      {memoryTypes(), "memoryTypes", "25", ""},
      {licenceStatus(), "licenceStatus", "0", "Unlicensed"},
      {licenceStatus(), "licenceStatus", "1", "Activated"},
      {licenceStatus(), "licenceStatus", "6", "Extended grace"},
      {licenceStatus(), "licenceStatus", "7", ""},
      {licenceStatus(), "licenceStatus", "-1", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lookup(c.table, c.code), c.want) << c.tableName << "[\"" << c.code << "\"]";
  }
}

TEST(CodeTables, ChassisCodesWithoutName) {
  for (const char* code :
       {"1", "2", "18", "19", "20", "21", "22", "24", "25", "26", "27", "28", "29", "33", "34"}) {
    EXPECT_EQ(lookup(chassisTypes(), code), "") << code;
  }
}

TEST(CodeTables, HoldNoOtherRows) {
  EXPECT_EQ(chassisTypes().size(), 21u);
  EXPECT_EQ(pcSystemTypes().size(), 7u);
  EXPECT_EQ(memoryTypes().size(), 11u);
  EXPECT_EQ(licenceStatus().size(), 7u);
}

}  // namespace
}  // namespace kestrane
