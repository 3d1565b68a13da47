#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "audit/audit.h"
#include "audit/sections.h"
#include "collect/parser.h"

namespace kestrane {
namespace {

using namespace std::literals;

constexpr std::string_view kAlphabet = "BCDFGHJKMPQRTVWXY2346789";

// A Windows 7 Professional OEM machine's DigitalProductId as the collector prints it.
constexpr std::string_view kWin7Bytes =
    "164,0,0,0,3,0,0,0,48,48,51,55,49,45,79,69,77,45,56,57,57,50,54,55,49,45,48,48,52,51,55,0,"
    "178,0,0,0,88,49,53,45,51,55,51,55,55,0,0,0,0,0,0,0,117,60,62,52,101,0,72,130,254,214,142,"
    "130,173,145,4,0,0,0,0,0,137,165,250,85,31,60,196,85,2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,145,140,32,72,153";
constexpr std::string_view kWin7Key = "237XB-GDJ7B-MV8MH-98QJM-24367";

std::vector<std::string> split(std::string_view text, char sep) {
  std::vector<std::string> pieces;
  size_t pos = 0;
  while (true) {
    size_t at = text.find(sep, pos);
    pieces.emplace_back(text.substr(pos, at == text.npos ? text.npos : at - pos));
    if (at == text.npos) return pieces;
    pos = at + 1;
  }
}

std::string join(const std::vector<std::string>& pieces, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += sep;
    out += pieces[i];
  }
  return out;
}

std::vector<unsigned char> win7Bytes() {
  std::vector<unsigned char> bytes;
  for (const auto& piece : split(kWin7Bytes, ',')) {
    bytes.push_back(static_cast<unsigned char>(std::stoi(piece)));
  }
  return bytes;
}

// Runs the decoding backwards: the 164 bytes of a DigitalProductId that holds `key`. A key with
// an "N" is stored with its position as the leading base-24 digit and the top byte marked so that
// (byte / 6) & 1 is 1; a key without one is stored plainly, its top byte unmarked. Keys that
// cannot be stored that way fail the test that asked for them.
std::vector<unsigned char> encodeKey(std::string_view grouped) {
  std::string key;
  for (char c : grouped) {
    if (c != '-') key += c;
  }
  std::vector<unsigned> digits;
  const size_t n = key.find('N');
  const bool marked = n != std::string::npos;
  if (marked) {
    key.erase(n, 1);
    digits.push_back(static_cast<unsigned>(n));
  }
  for (char c : key) digits.push_back(static_cast<unsigned>(kAlphabet.find(c)));
  EXPECT_EQ(digits.size(), 25u) << grouped;

  std::array<unsigned, 15> w{};  // little-endian
  for (unsigned d : digits) {
    unsigned carry = d;
    for (unsigned& b : w) {
      const unsigned v = b * 24 + carry;
      b = v & 0xFF;
      carry = v >> 8;
    }
  }
  // 24^25 < 7 * 2^112, so the top byte is 0..6 and bit 3, which the decoder clears, is free.
  unsigned top = w[14];
  if (marked && top <= 3) top |= 8;  // 8..11 divided by 6 give 1
  EXPECT_EQ((top / 6) & 1, marked ? 1u : 0u) << grouped << ": top byte " << w[14];

  std::vector<unsigned char> bytes(164, 0);
  for (size_t i = 0; i < 14; ++i) bytes[52 + i] = static_cast<unsigned char>(w[i]);
  bytes[66] = static_cast<unsigned char>(top);
  return bytes;
}

// Five groups of five key characters joined by "-", with at most one "N".
bool isKeyShaped(const std::string& key) {
  if (key.size() != 29) return false;
  int ns = 0;
  for (size_t i = 0; i < key.size(); ++i) {
    if (i % 6 == 5) {
      if (key[i] != '-') return false;
    } else if (key[i] == 'N') {
      ++ns;
    } else if (kAlphabet.find(key[i]) == std::string_view::npos) {
      return false;
    }
  }
  return ns <= 1;
}

std::string winLic(std::string_view status, std::string_view channel, std::string_view key5) {
  return "@@lic\nName=Windows(R), Professional edition\n"
         "ApplicationID=55c92734-d682-4d71-983e-d6ec3f16059f\nLicenseStatus=" +
         std::string(status) + "\nProductKeyChannel=" + std::string(channel) +
         "\nPartialProductKey=" + std::string(key5) + "\n";
}

std::string officeLic(std::string_view name, std::string_view status, std::string_view channel,
                      std::string_view key5) {
  return "@@lic\nName=" + std::string(name) +
         "\nApplicationID=0ff1ce15-a989-479d-af46-f275c6370663\nLicenseStatus=" +
         std::string(status) + "\nProductKeyChannel=" + std::string(channel) +
         "\nPartialProductKey=" + std::string(key5) + "\n";
}

std::string show(const std::vector<Lic>& lics) {
  std::vector<std::string> lines;
  for (const auto& l : lics)
    lines.push_back(l.Name + " | " + l.Status + " | " + l.Type + " | " + l.Key);
  return join(lines, "\n");
}

std::string show(const std::vector<Software>& list) {
  std::vector<std::string> lines;
  for (const auto& s : list) {
    lines.push_back(s.Name + " | " + s.Version + " | " + s.Publisher + " | " + s.Installed);
  }
  return join(lines, "\n");
}

Audit licencesOf(const std::string& text) {
  Audit audit;
  licenceSection(ParseOutput(text), audit);
  return audit;
}

TEST(LicenceSection, PicksTheWindowsRecord) {
  struct Case {
    const char* name;
    std::string records;
    const char* want;  // WinLicStatus | WinLicType | WinKey5
  } cases[] = {
      {"no records", "", "Unknown |  | "},
      {"one record", winLic("1", "OEM:DM", "3V66T"), "Activated | OEM | 3V66T"},
      {"later activated replaces", winLic("5", "OEM:DM", "AAAAA") + winLic("1", "Retail", "BBBBB"),
       "Activated | Retail | BBBBB"},
      {"both not activated keep the first",
       winLic("5", "OEM:DM", "AAAAA") + winLic("0", "Retail", "BBBBB"),
       "Notification mode | OEM | AAAAA"},
      {"two activated: the last stands",
       winLic("1", "OEM:DM", "AAAAA") + winLic("1", "Volume:MAK", "BBBBB"),
       "Activated | Volume | BBBBB"},
      {"activated then not activated",
       winLic("1", "OEM:DM", "AAAAA") + winLic("2", "Retail", "BBBBB"), "Activated | OEM | AAAAA"},
      {"first taken had no partial key", winLic("1", "OEM:DM", "") + winLic("5", "Retail", "BBBBB"),
       "Notification mode | Retail | BBBBB"},
      {"status 7 is not in the table", winLic("7", "Retail", "AAAAA"), "Unknown | Retail | AAAAA"},
      {"status missing", winLic("", "Retail", "AAAAA"), "Unknown | Retail | AAAAA"},
      {"status with a leading zero", winLic("01", "Retail", "AAAAA"), "Unknown | Retail | AAAAA"},
      {"application ID in capitals",
       "@@lic\nApplicationID=55C92734-D682-4D71-983E-D6EC3F16059F\nLicenseStatus=1\n"
       "ProductKeyChannel=Retail\nPartialProductKey=CCCCC\n",
       "Activated | Retail | CCCCC"},
      {"application ID with a different digit",
       "@@lic\nApplicationID=55c92734-d682-4d71-983e-d6ec3f16059e\nLicenseStatus=1\n"
       "ProductKeyChannel=Retail\nPartialProductKey=CCCCC\n",
       "Unknown |  | "},
      {"office records do not count", officeLic("Office 21, Alpha edition", "1", "Retail", "DDDDD"),
       "Unknown |  | "},
  };
  for (const auto& c : cases) {
    const Audit a = licencesOf(c.records);
    EXPECT_EQ(a.WinLicStatus + " | " + a.WinLicType + " | " + a.WinKey5, c.want) << c.name;
  }
}

TEST(LicenceSection, OfficeLinesInCollectorOrder) {
  const Audit a = licencesOf(
      winLic("1", "OEM:DM", "WWWWW") +
      officeLic("Office 21, Alpha edition", "1", "Retail", "AAAAA") +
      officeLic("Office 21, Alpha Edition", "5", "Volume:GVLK", "BBBBB") +
      officeLic("Office 21, Alpha edition", "1", "Retail", "AAAAA") +  // doubles stay
      officeLic("Office 21 edition edition", "0", "", "CCCCC") +       // one suffix goes
      officeLic("OFFICE 19, ProPlus", "9", "Special", "DDDDD") +
      officeLic("Office 21,edition", "1", "Retail", "EEEEE") +  // no blank before it
      officeLic("Visio edition", "1", "Retail", "FFFFF") +      // not an office name
      "@@lic\nName=Office 16, Standard edition\nLicenseStatus=1\nPartialProductKey=GGGGG\n");
  EXPECT_EQ(show(a.OfficeLics),
            "Office 21, Alpha | Activated | Retail | AAAAA\n"
            "Office 21, Alpha Edition | Notification mode | Volume | BBBBB\n"
            "Office 21, Alpha | Activated | Retail | AAAAA\n"
            "Office 21 edition | Unlicensed |  | CCCCC\n"
            "OFFICE 19, ProPlus | Unknown | Special | DDDDD\n"
            "Office 21,edition | Activated | Retail | EEEEE\n"
            "Office 16, Standard | Activated |  | GGGGG");
  EXPECT_EQ(a.WinKey5, "WWWWW");
}

TEST(LicenceSection, ProductIdFromTheFirstOsRecord) {
  EXPECT_EQ(
      licencesOf("@@os\nSerialNumber=00371-OEM-8992671-00437\n@@os\nSerialNumber=2\n").ProductID,
      "00371-OEM-8992671-00437");
  EXPECT_EQ(licencesOf("@@cs\nName=PC-01\n").ProductID, "");
}

TEST(LicenceChannel, NamesTheChannel) {
  struct Case {
    std::string_view channel, description, want;
  } cases[] = {
      {"OEM:DM", "", "OEM"},
      {"OEM:NONSLP", "", "OEM"},
      {"Retail", "", "Retail"},
      {"Volume:GVLK", "", "Volume"},
      {"Volume:MAK", "", "Volume"},
      {"", "VOLUME_KMSCLIENT channel", "Volume"},
      {"", "Windows(R) Operating System, MAK channel", "Volume"},
      {"", "KMS", "Volume"},
      {"Retail", "OEM_DM channel", "OEM"},  // OEM is tested first
      {"oem:dm", "", "OEM"},
      {"retail", "", "Retail"},
      {"  Special  ", "other", "Special"},
      {"\xC2\xA0Special\xE3\x80\x80", "", "Special"},  // Unicode white space
      {"Special", "TIMEBASED_EVAL channel", "Special"},
      {"", "", ""},
      {"   ", "", ""},
      {"O", "EM", "O"},  // the blank between them keeps them apart
      {"\xEF\xBD\x8F\xEF\xBD\x85\xEF\xBD\x8D", "",
       "\xEF\xBD\x8F\xEF\xBD\x85\xEF\xBD\x8D"},  // fullwidth
  };
  for (const auto& c : cases) {
    EXPECT_EQ(licenceChannel(c.channel, c.description), c.want)
        << testing::PrintToString(std::string(c.channel)) << ", "
        << testing::PrintToString(std::string(c.description));
  }
}

TEST(IsOffice, ExclusionsComeFirst) {
  struct Case {
    std::string_view name;
    bool want;
  } cases[] = {
      {"Microsoft Office Professional Plus 2016", true},
      {"Microsoft 365 Apps for business - en-us", true},
      {"LibreOffice 7.5", true},
      {"Microsoft Project Standard 2019", true},
      {"Microsoft Visio Professional 2016", true},
      {"WPS Office", true},
      {"Office 16 Click-to-Run Extensibility Component", false},
      {"Microsoft Office Proofing Tools 2016 - English", false},
      {"Microsoft Office Shared Components", false},
      {"Microsoft Office 2010 Primary Interop Assemblies Runtime", false},
      {"Microsoft Office Language Pack 2010 - Deutsch", false},
      {"Microsoft Office Web Components", false},
      {"Microsoft Office File Validation Add-In", false},
      {"Microsoft Office 2013 MUI (English)", false},
      {"Office 16 Professional", true},
      {"Office 16", false},  // the blank after "16" is part of the word
      {"Office 365", false},
      {"Notepad++", false},
      {"", false},
      {"MICROSOFT OFFICE STANDARD 2010", true},
      {"\xD0\x9F\xD0\xB0\xD0\xBA\xD0\xB5\xD1\x82 Microsoft Office 2019", true},  // Cyrillic first
      {"Microsoft Office Standard 2010 \xE2\x80\x93 Deutsch", true},
      {"Microsoft\xC2\xA0Office", false},  // a no-break space is not a blank
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isOffice(c.name), c.want) << testing::PrintToString(std::string(c.name));
  }
}

Audit officeOf(const std::string& text) {
  Audit audit;
  officeSection(ParseOutput(text), audit);
  return audit;
}

TEST(OfficeSection, SuitesThenClickToRun) {
  const Audit a = officeOf(
      "@@sw\nDisplayName=Microsoft Office Professional Plus 2016\nDisplayVersion=16.0.4266.1001\n"
      "@@sw\nDisplayName=Microsoft Office Proofing Tools 2016 - English\nDisplayVersion=16.0\n"
      "@@sw\nDisplayName=Notepad++\nDisplayVersion=8.6\n"
      // the same suite from the 32-bit uninstall list, with another version: still taken once
      "@@sw\nDisplayName=Microsoft Office Professional Plus 2016\nDisplayVersion=16.0.9999\n"
      "@@sw\nDisplayName=LibreOffice 7.5\n"
      "@@sw\nDisplayName=libreoffice 7.5\nDisplayVersion=7.5.1\n"  // another name by its case
      "@@c2r\nProductReleaseIds=O365ProPlusRetail\nPlatform=x64\nVersionToReport=16.0.17328.20162\n"
      "@@c2r\nProductReleaseIds=Ignored\n");
  EXPECT_EQ(join(a.OfficeInstalls, "\n"),
            "Microsoft Office Professional Plus 2016 16.0.4266.1001\n"
            "LibreOffice 7.5\n"
            "libreoffice 7.5 7.5.1\n"
            "Click-to-Run: O365ProPlusRetail, 64-bit, version 16.0.17328.20162");
  EXPECT_TRUE(a.Office365);
}

TEST(OfficeSection, ClickToRunLine) {
  struct Case {
    const char* name;
    std::string c2r;
    const char* want;  // the line, or "" for none
    bool office365;
  } cases[] = {
      {"x64", "ProductReleaseIds=O365ProPlusRetail\nPlatform=x64\nVersionToReport=16.0.17328.20162",
       "Click-to-Run: O365ProPlusRetail, 64-bit, version 16.0.17328.20162", true},
      {"x86", "ProductReleaseIds=O365ProPlusRetail\nPlatform=x86\nVersionToReport=16.0.17328.20162",
       "Click-to-Run: O365ProPlusRetail, 32-bit, version 16.0.17328.20162", true},
      {"no platform", "ProductReleaseIds=ProPlus2021Volume",
       "Click-to-Run: ProPlus2021Volume, 32-bit, version ", false},
      {"several products",
       "ProductReleaseIds=ProPlus2019Retail,o365BusinessRetail\nPlatform=x64\nVersionToReport=16.0."
       "1",
       "Click-to-Run: ProPlus2019Retail,o365BusinessRetail, 64-bit, version 16.0.1", true},
      {"no products", "Platform=x64\nVersionToReport=16.0.1", "", false},
  };
  for (const auto& c : cases) {
    const Audit a = officeOf("@@c2r\n" + c.c2r + "\n");
    EXPECT_EQ(join(a.OfficeInstalls, "\n"), c.want) << c.name;
    EXPECT_EQ(a.Office365, c.office365) << c.name;
  }
}

TEST(OfficeSection, ClickToRunFollowsTheSameSuite) {
  const Audit a = officeOf(
      "@@c2r\nProductReleaseIds=O365BusinessRetail\nPlatform=x86\nVersionToReport=16.0.1\n"
      "@@sw\nDisplayName=Microsoft 365 Apps for business - en-us\nDisplayVersion=16.0.1\n");
  EXPECT_EQ(join(a.OfficeInstalls, "\n"),
            "Microsoft 365 Apps for business - en-us 16.0.1\n"
            "Click-to-Run: O365BusinessRetail, 32-bit, version 16.0.1");
}

TEST(OfficeSection, NothingFound) {
  const Audit a = officeOf("@@sw\nDisplayName=Notepad++\n");
  EXPECT_TRUE(a.OfficeInstalls.empty());
  EXPECT_FALSE(a.Office365);
}

Audit keysOf(const std::string& text, bool fullKey) {
  Audit audit;
  audit.FullKey = fullKey;
  productKeySection(ParseOutput(text), audit);
  return audit;
}

TEST(ProductKeySection, OemKeyAndMask) {
  struct Case {
    const char* name;
    std::string oa3;
    bool fullKey;
    const char* want;
  } cases[] = {
      {"29 characters", "Key=NPPR9-FWDCX-D2C8J-H872K-2YT43", false,
       "XXXXX-XXXXX-XXXXX-XXXXX-2YT43"},
      {"with description", "Key=NPPR9-FWDCX-D2C8J-H872K-2YT43\nDesc=[4.0] Professional OEM:DM",
       false, "XXXXX-XXXXX-XXXXX-XXXXX-2YT43 ([4.0] Professional OEM:DM)"},
      {"full, with description",
       "Key=NPPR9-FWDCX-D2C8J-H872K-2YT43\nDesc=[4.0] Professional OEM:DM", true,
       "NPPR9-FWDCX-D2C8J-H872K-2YT43 ([4.0] Professional OEM:DM)"},
      {"full", "Key=NPPR9-FWDCX-D2C8J-H872K-2YT43", true, "NPPR9-FWDCX-D2C8J-H872K-2YT43"},
      // Shorter texts were once printed in full.
      {"28 characters", "Key=NPPR9-FWDCX-D2C8J-H872K-2YT4", false, "XXXXX-XXXXX-XXXXX-XXXXX-2YT4"},
      {"description without key", "Desc=Professional", false, ""},
      {"blank description", "Key=ABCDE\nDesc=\xC2\xA0", true, "ABCDE"},
      {"key and description trimmed",
       "Key=\xE3\x80\x80"
       "ABCDE\xC2\xA0\nDesc=\xC2\xA0Pro",
       true, "ABCDE (Pro)"},
      // The whole text counts, so a description can make a short key long enough.
      {"short key, long description", "Key=ABCDE\nDesc=Professional OEM:DM channel", false,
       "XXXXX-XXXXX-XXXXX-XXXXX-DM channel)"},
      // 34 bytes but 21 characters: masked as a short text, the last five characters whole.
      {"description counted in characters",
       "Key=ABCDE\nDesc=\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       false, "XXXXXXXXXXXXXXXX\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9)"},
      // Character 24 onwards is kept whole, where byte 24 is inside the first "€".
      {"cut between characters",
       "Key=ABCDE\nDesc=0123456789012345\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
       "\xE2\x82\xAC",
       false, "XXXXX-XXXXX-XXXXX-XXXXX-\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC)"},
      {"multi-byte key characters",
       "Key=\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84-\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84-"
       "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84-\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84-"
       "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xE2\x82\xAC",
       false, "XXXXX-XXXXX-XXXXX-XXXXX-\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xE2\x82\xAC"},
      // Bytes that are not UTF-8 count one each and stay as they were.
      {"ill-formed bytes",
       "Key=\xFF\xFF\xFF\xFF\xFF-XXXXX-XXXXX-XXXXX-\xE2\x82"
       "ABC",
       false,
       "XXXXX-XXXXX-XXXXX-XXXXX-\xE2\x82"
       "ABC"},
      {"no oa3 record", "", false, ""},
  };
  for (const auto& c : cases) {
    const std::string text = c.oa3.empty() ? "" : "@@oa3\n" + c.oa3 + "\n";
    EXPECT_EQ(keysOf(text, c.fullKey).OEMKey, c.want) << c.name;
  }
}

// Every form of key text a firmware may hold, masked and in full. Shorter texts than the key's
// 29 characters were once printed in full when masked.
TEST(ProductKeySection, MaskFailsClosed) {
  const std::string key = "NPPR9-FWDCX-D2C8J-H872K-2YT43";
  std::string thousand;
  while (thousand.size() < 1000) thousand += "ABCDE-";
  thousand.resize(1000);
  struct Case {
    const char* name;
    std::string oa3;
    std::string masked;
    std::string full;
  } cases[] = {
      {"29 characters", "Key=" + key, "XXXXX-XXXXX-XXXXX-XXXXX-2YT43", key},
      {"29 plus description", "Key=" + key + "\nDesc=[4.0] Professional OEM:DM",
       "XXXXX-XXXXX-XXXXX-XXXXX-2YT43 ([4.0] Professional OEM:DM)",
       key + " ([4.0] Professional OEM:DM)"},
      {"25 without dashes", "Key=NPPR9FWDCXD2C8JH872K2YT43", "XXXXXXXXXXXXXXXXXXXX2YT43",
       "NPPR9FWDCXD2C8JH872K2YT43"},
      {"23", "Key=NPPR9-FWDCX-D2C8J-H872K", "XXXXX-XXXXX-XXXXX-H872K", "NPPR9-FWDCX-D2C8J-H872K"},
      {"six", "Key=2YT43Q", "XYT43Q", "2YT43Q"},
      {"5", "Key=2YT43", "XXXXX", "2YT43"},
      {"4", "Key=YT43", "XXXXX", "YT43"},
      {"1", "Key=3", "XXXXX", "3"},
      {"empty", "Key=", "", ""},
      {"a dash among the last five stays as it is", "Key=ABCDEFG-H872K-2YT", "XXXXXXX-XXXXK-2YT",
       "ABCDEFG-H872K-2YT"},
      {"1,000 characters", "Key=" + thousand, "XXXXX-XXXXX-XXXXX-XXXXX-" + thousand.substr(24),
       thousand},
  };
  for (const Case& c : cases) {
    const std::string text = "@@oa3\n" + c.oa3 + "\n";
    EXPECT_EQ(keysOf(text, false).OEMKey, c.masked) << c.name << ", masked";
    EXPECT_EQ(keysOf(text, true).OEMKey, c.full) << c.name << ", in full";
  }
}

TEST(ProductKeySection, InstalledKeyFromTheRegistryBytes) {
  const std::string dpid = "@@dpid\nBytes=" + std::string(kWin7Bytes) + "\n";
  EXPECT_EQ(keysOf(dpid, true).InstalledKey, kWin7Key);
  EXPECT_EQ(keysOf(dpid, false).InstalledKey, "XXXXX-XXXXX-XXXXX-XXXXX-24367");
  // Only the first record counts.
  EXPECT_EQ(keysOf(dpid + "@@dpid\nBytes=1,2,3\n", true).InstalledKey, kWin7Key);
  EXPECT_EQ(keysOf("@@dpid\nBytes=1,2,3\n" + dpid, true).InstalledKey, "");
}

// Pieces are read with atoi and keep their lowest 8 bits; damaging the collector's text must
// never fail the step.
TEST(ProductKeySection, DamagedBytes) {
  const auto pieces = split(kWin7Bytes, ',');
  auto with = [&](size_t index, const std::string& piece) {
    auto copy = pieces;
    copy[index] = piece;
    return join(copy, ",");
  };
  std::string thousand = std::string(kWin7Bytes);
  while (split(thousand, ',').size() < 1000) thousand += ",255";
  std::string thousandJunk = "x";
  for (int i = 1; i < 1000; ++i) thousandJunk += ",x";

  struct Case {
    const char* name;
    std::string bytes;
    const char* want;
  } cases[] = {
      {"junk before the key bytes", with(0, "abc") + ",", kWin7Key.data()},
      {"blank pieces", with(3, " 0 "), kWin7Key.data()},
      {"260 keeps its low byte 4", with(66, "260"), kWin7Key.data()},
      {"-252 keeps its low byte 4", with(66, "-252"), kWin7Key.data()},
      {"overflowing number", with(10, "99999999999999999999"), kWin7Key.data()},
      {"1000 pieces", thousand, kWin7Key.data()},
      {"1000 pieces that are not numbers", thousandJunk, ""},
      {"66 pieces", join(std::vector<std::string>(pieces.begin(), pieces.begin() + 66), ","), ""},
      {"commas only", std::string(200, ','), ""},
      {"one word", "garbage", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keysOf("@@dpid\nBytes=" + c.bytes + "\n", true).InstalledKey, c.want) << c.name;
  }
  // A non-number inside the key bytes reads as 0 and gives some other key, still well formed.
  const std::string other = keysOf("@@dpid\nBytes=" + with(60, "4.0") + "\n", true).InstalledKey;
  EXPECT_NE(other, kWin7Key);
  EXPECT_TRUE(isKeyShaped(other)) << other;
}

TEST(DecodeProductKey, RealWindows7Key) {
  const auto bytes = win7Bytes();
  ASSERT_EQ(bytes[66], 4);  // the flag is clear
  EXPECT_EQ(DecodeProductKey(bytes), kWin7Key);
}

TEST(DecodeProductKey, RoundTripsEncodedKeys) {
  struct Case {
    const char* name;
    const char* key;
    unsigned char byte66;  // as the encoder stores it
  } cases[] = {
      {"N first (L = 0)", "NPPR9-FWDCX-D2C8J-H872K-2YT43", 8},
      {"N first, all B after it", "NBBBB-BBBBB-BBBBB-BBBBB-BBBBB", 8},
      {"N at 5", "VK7JG-NPHTM-C97JM-9MPGT-3V66T", 9},
      {"N at 10", "BCDFG-HJKMP-NQRTV-WXY23-46789", 10},
      {"N at 23, top byte 6", "99999-99999-99999-99999-999N9", 6},
      {"plain", "237XB-GDJ7B-MV8MH-98QJM-24367", 4},
      {"plain, top byte 4", "3BCDF-GHJKM-PQRTV-WXY23-46789", 4},
      {"plain, top byte 5", "6BCDF-GHJKM-PQRTV-WXY23-46789", 5},
      {"plain, last key character only", "BBBBB-BBBBB-BBBBB-BBBBB-BBBBC", 0},
  };
  for (const auto& c : cases) {
    const auto bytes = encodeKey(c.key);
    EXPECT_EQ(bytes[66], c.byte66) << c.name;
    EXPECT_EQ(DecodeProductKey(bytes), c.key) << c.name;
  }
}

TEST(DecodeProductKey, Byte66) {
  auto decodeWith = [](const char* key, unsigned char byte66) {
    auto bytes = encodeKey(key);
    bytes[66] = byte66;
    return DecodeProductKey(bytes);
  };
  struct Case {
    const char* name;
    std::string got;
    const char* want;
  } cases[] = {
      // 8 / 6 is 1: flagged, and the value is 0 once bit 3 is cleared. Unflagged (0), the same
      // digits read as a plain key that starts with the position digit, "B" for L = 0.
      {"8", decodeWith("NPPR9-FWDCX-D2C8J-H872K-2YT43", 8), "NPPR9-FWDCX-D2C8J-H872K-2YT43"},
      {"0", decodeWith("NPPR9-FWDCX-D2C8J-H872K-2YT43", 0), "BPPR9-FWDCX-D2C8J-H872K-2YT43"},
      // 6 / 6 is 1: flagged, bit 3 is already clear, so 6 stays the value.
      {"6", decodeWith("99999-99999-99999-99999-999N9", 6), "99999-99999-99999-99999-999N9"},
      // 5 / 6 is 0: not flagged.
      {"5", decodeWith("6BCDF-GHJKM-PQRTV-WXY23-46789", 5), "6BCDF-GHJKM-PQRTV-WXY23-46789"},
      // 13 / 6 is 2: bit 3 alone does not flag; cleared, it reads as 5.
      {"13", decodeWith("6BCDF-GHJKM-PQRTV-WXY23-46789", 13), "6BCDF-GHJKM-PQRTV-WXY23-46789"},
      {"12", decodeWith("3BCDF-GHJKM-PQRTV-WXY23-46789", 12), "3BCDF-GHJKM-PQRTV-WXY23-46789"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << "byte 66 = " << c.name;
}

TEST(DecodeProductKey, NoKey) {
  auto win7 = win7Bytes();
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"nothing", {}},
      {"66 bytes", std::vector<unsigned char>(win7.begin(), win7.begin() + 66)},
      {"164 zero bytes", std::vector<unsigned char>(164, 0)},
      {"67 zero bytes", std::vector<unsigned char>(67, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeProductKey(c.bytes), "") << c.name;
}

TEST(DecodeProductKey, LeavesItsInputAlone) {
  const auto bytes = win7Bytes();
  auto copy = bytes;
  DecodeProductKey(copy);
  EXPECT_EQ(copy, bytes);
}

TEST(DecodeProductKey, AlwaysFiveGroups) {
  uint32_t state = 12345;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return static_cast<unsigned char>(state >> 16);
  };
  for (int round = 0; round < 2000; ++round) {
    std::vector<unsigned char> bytes(67 + round % 100);
    for (auto& b : bytes) b = next();
    if (round % 3 == 0) bytes[66] = static_cast<unsigned char>(round % 16);
    const std::string key = DecodeProductKey(bytes);
    EXPECT_TRUE(key.empty() || isKeyShaped(key)) << "round " << round << ": " << key;
  }
}

Audit softwareOf(const std::string& text) {
  Audit audit;
  softwareSection(ParseOutput(text), audit);
  return audit;
}

TEST(SoftwareSection, ListsEachNameAndVersionOnce) {
  const Audit a = softwareOf(
      "@@sw\nDisplayName=beta\nDisplayVersion=1.0\nPublisher=B Corp\nInstallDate=20240305\n"
      "@@sw\nDisplayName=Alpha\nDisplayVersion=2.0\nPublisher=A Ltd\n"
      "@@sw\nDisplayName=beta\nDisplayVersion=1.0\nPublisher=Another\nInstallDate=20200101\n"
      "@@sw\nDisplayName=beta\nDisplayVersion=1.1\n"
      "@@sw\nDisplayName=\nDisplayVersion=3.0\nPublisher=Nameless\n"
      "@@sw\nDisplayVersion=4.0\n"
      "@@sw\nDisplayName=Microsoft Office Professional Plus 2016\nDisplayVersion=16.0\n"
      "@@sw\nDisplayName=S\xC3\xBC\xC3\x9F"
      "e Werkzeuge\nDisplayVersion=1\n"
      "@@sw\nDisplayName=\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88\n"
      "@@sw\nDisplayName=Alpha\n");
  // Collector order: BuildAudit sorts afterwards.
  EXPECT_EQ(show(a.Software),
            "beta | 1.0 | B Corp | 05-03-2024\n"
            "Alpha | 2.0 | A Ltd | \n"
            "beta | 1.1 |  | \n"
            "Microsoft Office Professional Plus 2016 | 16.0 |  | \n"
            "S\xC3\xBC\xC3\x9F"
            "e Werkzeuge | 1 |  | \n"
            "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88 |  |  | \n"
            "Alpha |  |  | ");
}

// Joining name and version with "|" into one key made these two programs one.
TEST(SoftwareSection, ABarInANameDoesNotMergeTwoPrograms) {
  const Audit a = softwareOf(
      "@@sw\nDisplayName=A|B\nDisplayVersion=C\n@@sw\nDisplayName=A\nDisplayVersion=B|C\n");
  EXPECT_EQ(show(a.Software), "A|B | C |  | \nA | B|C |  | ");
}

TEST(SoftwareSection, InstallDate) {
  struct Case {
    std::string_view in, want;
  } cases[] = {
      {"20240305", "05-03-2024"},
      {"19991231", "31-12-1999"},
      {"20240229", "29-02-2024"},
      {"2024-03-05", "2024-03-05"},
      {"20241305", "20241305"},
      {"20230229", "20230229"},
      {"20240300", "20240300"},
      {"2024035", "2024035"},
      {"202403051", "202403051"},
      {"+2024035", "+2024035"},
      {"2024 305", "2024 305"},
      {"05/03/2024", "05/03/2024"},
      {"\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x92\xEF\xBC\x94",
       "\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x92\xEF\xBC\x94"},  // fullwidth digits
      {"", ""},
  };
  for (const auto& c : cases) {
    const std::string text = "@@sw\nDisplayName=P\nInstallDate=" + std::string(c.in) + "\n";
    const Audit a = softwareOf(text);
    ASSERT_EQ(a.Software.size(), 1u) << c.in;
    EXPECT_EQ(a.Software[0].Installed, c.want) << testing::PrintToString(std::string(c.in));
  }
}

}  // namespace
}  // namespace kestrane
