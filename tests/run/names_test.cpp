#include "run/names.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/datetime.h"

namespace kestrane {
namespace {

TEST(SafeName, Cases) {
  // 200 bytes of two-byte letters and 200 of three-byte ones, cut in the middle of a character.
  std::string umlauts;
  for (int i = 0; i < 100; ++i) umlauts += "\xC3\xBC";  // ü
  std::string cjk;
  for (int i = 0; i < 67; ++i) cjk += "\xE6\x9D\xB1";  // 東
  std::string emoji;
  for (int i = 0; i < 50; ++i) emoji += "\xF0\x9F\x98\x80";  // U+1F600
  struct Case {
    const char* name;
    std::string text;
    std::string want;
  } cases[] = {
      {"plain", "ACCOUNTS-PC", "ACCOUNTS-PC"},
      {"the nine characters", "A/B: \"C\"?", "A_B_ _C__"},
      {"all nine", "<>:\"/\\|?*", "_________"},
      {"tab inside", "Acme\tTraders", "Acme_Traders"},
      {"blanks around", "  Acme Traders \t", "Acme Traders"},
      {"Unicode white space around",
       "\xE3\x80\x80"
       "Acme\xC2\xA0",
       "Acme"},
      {"white space only", " \t ", ""},
      {"empty", "", ""},
      {"control characters",
       std::string("a\x01"
                   "b\x1F"
                   "c\0d",
                   7),
       "a_b_c_d"},
      {"DEL and other characters stay",
       "a\x7F"
       "b\xC2\x85"
       "c\xE2\x80\x94"
       "d",
       "a\x7F"
       "b\xC2\x85"
       "c\xE2\x80\x94"
       "d"},
      {"line break inside", "a\r\nb", "a__b"},
      {"dots stay", "..", ".."},
      {"a climb out stays one name", "../..\\evil", ".._.._evil"},
      {"70 ASCII characters", std::string(70, 'x'), std::string(60, 'x')},
      {"exactly 60 bytes", std::string(60, 'x'), std::string(60, 'x')},
      {"two-byte letters end on a whole letter", umlauts, umlauts.substr(0, 60)},
      {"a two-byte letter across the limit", "x" + umlauts, "x" + umlauts.substr(0, 58)},
      {"three-byte letters", cjk, cjk.substr(0, 60)},
      {"a three-byte letter across the limit", "x" + cjk, "x" + cjk.substr(0, 57)},
      {"two into a three-byte letter", "xx" + cjk, "xx" + cjk.substr(0, 57)},
      {"four-byte characters", emoji, emoji.substr(0, 60)},
      {"a four-byte character across the limit", "x" + emoji, "x" + emoji.substr(0, 56)},
      {"three into a four-byte character", "xxx" + emoji, "xxx" + emoji.substr(0, 56)},
      // Bytes that are no characters at all are cut where the limit falls.
      {"stray continuation bytes", std::string(70, '\x80'), std::string(60, '\x80')},
      {"the cut is made after the replacements", std::string(59, 'x') + "/\xC3\xBC",
       std::string(59, 'x') + "_"},
      {"the result is not trimmed again", std::string(59, 'x') + " y", std::string(59, 'x') + " "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SafeName(c.text), c.want) << "case: " << c.name;
  }
}

// Every name Generate makes reads back as the parts it was made of, whatever the customer and the
// computer are called.
TEST(AuditName, MadeNamesReadBack) {
  const DateTime date = DateTime::fromUnix(1741338900);  // 2025-03-07 09:15 UTC
  struct Case {
    const char* name;
    std::string customer;
    std::string computer;
    unsigned copy;
    std::string wantCustomer;  // as the name holds it
    std::string wantComputer;
  } cases[] = {
      {"customer and computer", "Acme Traders", "ACCOUNTS-PC", 1, "Acme Traders", "ACCOUNTS-PC"},
      {"no customer", "", "ACCOUNTS-PC", 1, "", "ACCOUNTS-PC"},
      {"a customer of blanks leaves an empty part", "   ", "PC", 1, "", "PC"},
      {"a second copy", "Acme", "PC", 2, "Acme", "PC"},
      {"the largest copy read back", "Acme", "PC", 999999, "Acme", "PC"},
      {"a customer holding the separator", "Halden - Co", "PC", 1, "Halden - Co", "PC"},
      {"a customer ending in a dash", "Acme -", "PC", 3, "Acme -", "PC"},
      {"the nine characters", "A/B: \"C\"?", "P|C*", 1, "A_B_ _C__", "P_C_"},
      {"a climb out of the folder", "../..\\evil", "..", 1, ".._.._evil", ".."},
      {"control characters and a line break", "a\tb\r\nc", "x\x01y", 1, "a_b__c", "x_y"},
      {"what looks like a date and a copy", "2025-03-07 0915 (2)", "PC", 1, "2025-03-07 0915 (2)",
       "PC"},
      {"what looks like an extension", "Acme.json", "PC.html", 1, "Acme.json", "PC.html"},
      {"letters beyond ASCII", "M\xC3\xBCller & S\xC3\xB6hne", "B\xC3\x9CRO", 1,
       "M\xC3\xBCller & S\xC3\xB6hne", "B\xC3\x9CRO"},
      {"cut at 60 bytes, ending in a blank", std::string(59, 'x') + " y", "PC", 1,
       std::string(59, 'x') + " ", "PC"},
      {"no computer name", "Acme", "", 1, "Acme", ""},
      {"neither", "", "", 1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stem = auditStem(c.customer, c.computer, date, c.copy);
    const std::string file = stem + std::string(kDataExtension);
    AuditName name;
    ASSERT_TRUE(parseAuditName(file, name)) << file;
    EXPECT_EQ(name.customer, c.wantCustomer);
    EXPECT_EQ(name.computer, c.wantComputer);
    EXPECT_EQ(name.stamp, nameStamp(date));
    EXPECT_EQ(name.copy, c.copy);
    EXPECT_TRUE(namedFor(name, c.computer));
    EXPECT_EQ(pageNameOf(file), stem + std::string(kPageExtension));
  }
}

// Names read back from a folder, which anyone may have put there.
TEST(AuditName, ReadingNames) {
  struct Case {
    const char* name;
    std::string file;
    bool parsed;
    std::string customer, computer, stamp;
    unsigned copy;
  } cases[] = {
      {"with a customer", "Audit - Acme - PC1 - 2025-03-07 0915.json", true, "Acme", "PC1",
       "2025-03-07 0915", 1},
      {"without a customer", "Audit - PC1 - 2024-12-31 2359.json", true, "", "PC1",
       "2024-12-31 2359", 1},
      {"a copy", "Audit - PC1 - 2025-03-07 0915 (12).json", true, "", "PC1", "2025-03-07 0915", 12},
      {"the extension in capitals", "Audit - Acme - PC1 - 2025-03-07 0915.JSON", true, "Acme",
       "PC1", "2025-03-07 0915", 1},
      {"an empty customer part", "Audit -  - PC1 - 2025-03-07 0915.json", true, "", "PC1",
       "2025-03-07 0915", 1},
      {"the page, not the data file", "Audit - PC1 - 2025-03-07 0915.html", false, "", "", "", 0},
      {"the inventory file, not the data file", "Audit - PC1 - 2025-03-07 0915.inventory.json",
       false, "", "", "", 0},
      {"the inventory file in capitals", "Audit - PC1 - 2025-03-07 0915 (2).INVENTORY.JSON", false,
       "", "", "", 0},
      {"another tool's file", "notes.json", false, "", "", "", 0},
      {"not named for an audit", "Acme - PC1 - 2025-03-07 0915.json", false, "", "", "", 0},
      {"renamed by hand", "Audit - renamed by hand.json", false, "", "", "", 0},
      {"no name before the date", "Audit - 2025-03-07 0915.json", false, "", "", "", 0},
      {"a date of the wrong shape", "Audit - PC1 - 2025-3-07 0915.json", false, "", "", "", 0},
      {"a time with a colon's place", "Audit - PC1 - 2025-03-07 09:15.json", false, "", "", "", 0},
      {"letters in the date", "Audit - PC1 - 2025-O3-07 0915.json", false, "", "", "", 0},
      {"no separator before the date", "Audit - PC1 2025-03-07 0915.json", false, "", "", "", 0},
      {"a copy of seven digits", "Audit - PC1 - 2025-03-07 0915 (1234567).json", false, "", "", "",
       0},
      {"an empty copy", "Audit - PC1 - 2025-03-07 0915 ().json", false, "", "", "", 0},
      {"a copy that is no number", "Audit - PC1 - 2025-03-07 0915 (x).json", false, "", "", "", 0},
      {"a bracket without its opening", "Audit - PC1 - 2025-03-07 0915).json", false, "", "", "",
       0},
      {"only the extension", ".json", false, "", "", "", 0},
      {"empty", "", false, "", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AuditName name;
    ASSERT_EQ(parseAuditName(c.file, name), c.parsed) << c.file;
    if (!c.parsed) continue;
    EXPECT_EQ(name.customer, c.customer);
    EXPECT_EQ(name.computer, c.computer);
    EXPECT_EQ(name.stamp, c.stamp);
    EXPECT_EQ(name.copy, c.copy);
  }
}

// Which files of the folder are data files by their names alone; the inventory file for GLPI
// ends in ".json" too but is none.
TEST(DataFileName, Cases) {
  struct Case {
    const char* name;
    std::string file;
    bool data;
  } cases[] = {
      {"an audit's data file", "Audit - PC1 - 2025-03-07 0915.json", true},
      {"any JSON file", "notes.json", true},
      {"in capitals", "NOTES.JSON", true},
      {"the page", "Audit - PC1 - 2025-03-07 0915.html", false},
      {"an audit's inventory file", "Audit - PC1 - 2025-03-07 0915.inventory.json", false},
      {"an inventory file in capitals", "X.INVENTORY.JSON", false},
      {"only the inventory file's ending", ".inventory.json", false},
      {"an inventory without its dot", "Audit - PC1 - 2025-03-07 0915 inventory.json", true},
      {"empty", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isDataFileName(c.file), c.data) << "case: " << c.name;
}

TEST(OverviewName, Cases) {
  struct Case {
    const char* name;
    std::string customer;
    std::string want;
  } cases[] = {
      {"a customer", "Acme Traders", "Site Overview - Acme Traders.html"},
      {"made safe", " A/B ", "Site Overview - A_B.html"},
      {"no customer", "", "Site Overview.html"},
      {"a customer of blanks is none", " \t ", "Site Overview.html"},
  };
  for (const Case& c : cases) EXPECT_EQ(OverviewName(c.customer), c.want) << "case: " << c.name;
}

}  // namespace
}  // namespace kestrane
