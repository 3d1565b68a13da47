#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "audit/audit.h"
#include "audit/lifecycle.h"
#include "audit/sections.h"
#include "audit/values.h"
#include "base/time_testing.h"
#include "collect/parser.h"

namespace kestrane {
namespace {

// Any instant will do where a test is not about the uptime.
const DateTime kNow = DateTime::fromUnix(1709647620);

Audit identityOf(std::string_view collector, std::string typedAsset = "") {
  Audit audit;
  audit.Asset = std::move(typedAsset);
  identitySection(ParseOutput(collector), audit);
  return audit;
}

Audit windowsOf(std::string_view collector, DateTime now = kNow) {
  Audit audit;
  audit.Date = now;
  windowsSection(ParseOutput(collector), audit);
  return audit;
}

std::string identityFields(const Audit& a) {
  return "Computer=" + a.Computer + "\nMaker=" + a.Maker + "\nModel=" + a.Model +
         "\nSerial=" + a.Serial + "\nAsset=" + a.Asset + "\nBoard=" + a.boardText() +
         "\nBIOS=" + a.biosText() + "\nDomainLabel=" + a.DomainLabel + "\nDomain=" + a.Domain +
         "\nLoggedUser=" + a.LoggedUser + "\nType=" + a.Type + "\n";
}

std::string windowsFields(const Audit& a) {
  return "OSName=" + a.OSName + "\nOSVersion=" + a.OSVersion + "\nEdition=" + a.Edition +
         "\nArch=" + a.Arch + "\nInstallDate=" + a.installDateText() +
         "\nLastBoot=" + a.lastBootText() + "\nUptime=" + a.uptimeText() +
         "\nRegisteredTo=" + a.RegisteredTo + "\nWinMajor=" + a.WinMajor + "\n";
}

TEST(IdentitySection, WholeRecord) {
  Audit audit = identityOf(R"(@@cs
Name=PC-01
Manufacturer=LENOVO
Model=20XW0055GE
SystemFamily=ThinkPad X1 Carbon Gen 9
PartOfDomain=True
Domain=corp.example.com
Workgroup=
UserName=CORP\alice
PCSystemType=2
@@bios
SerialNumber=PF2ABCDE
Manufacturer=LENOVO
SMBIOSBIOSVersion=N32ET86W (1.62 )
ReleaseDate=20230115000000.000000+000
@@board
Manufacturer=LENOVO
Product=20XW0055GE
SerialNumber=L1HF1AB0001
@@enc
SerialNumber=PF2ENCL
SMBIOSAssetTag=No Asset Information
ChassisTypes=10
)");
  EXPECT_EQ(identityFields(audit),
            "Computer=PC-01\n"
            "Maker=LENOVO\n"
            "Model=20XW0055GE (ThinkPad X1 Carbon Gen 9)\n"
            "Serial=PF2ABCDE\n"
            "Asset=No Asset Information\n"
            "Board=LENOVO 20XW0055GE\n"
            "BIOS=LENOVO N32ET86W (1.62 ) (15-01-2023)\n"
            "DomainLabel=Domain\n"
            "Domain=corp.example.com\n"
            "LoggedUser=CORP\\alice\n"
            "Type=Notebook\n");
}

TEST(IdentitySection, NothingCollected) {
  EXPECT_EQ(identityFields(identityOf("")),
            "Computer=\nMaker=\nModel=\nSerial=\nAsset=\nBoard=\nBIOS=\n"
            "DomainLabel=Workgroup\nDomain=\nLoggedUser=\nType=\n");
}

TEST(IdentitySection, OnlyTheFirstRecordCounts) {
  Audit audit = identityOf(
      "@@cs\nName=PC-01\n@@cs\nName=PC-02\n"
      "@@bios\nSerialNumber=FIRST\n@@bios\nSerialNumber=SECOND\n"
      "@@enc\nChassisTypes=2\n@@enc\nChassisTypes=9\n");
  EXPECT_EQ(audit.Computer, "PC-01");
  EXPECT_EQ(audit.Serial, "FIRST");
  EXPECT_EQ(audit.Type, "");
}

TEST(IdentitySection, MakerAndModel) {
  struct Case {
    const char* what;
    std::string_view cs;
    const char* maker;
    const char* model;
  } cases[] = {
      {"placeholders dropped", "Manufacturer=To Be Filled By O.E.M.\nModel=System Product Name", "",
       ""},
      {"placeholder model, family alone",
       "Manufacturer=System manufacturer\nModel=System Product Name\nSystemFamily=Alpha", "",
       "(Alpha)"},
      {"family already in the model, other case",
       "Manufacturer=Acme\nModel=Alpha 14\nSystemFamily=alpha", "Acme", "Alpha 14"},
      {"family added", "Model=X200-B\nSystemFamily=Alpha", "", "X200-B (Alpha)"},
      {"family inside a word still counts", "Model=AlphaBook 3\nSystemFamily=Alpha", "",
       "AlphaBook 3"},
      {"model inside the family does not", "Model=Alpha\nSystemFamily=Alpha 14", "",
       "Alpha (Alpha 14)"},
      {"placeholder family ignored", "Model=X200-B\nSystemFamily=Default string", "", "X200-B"},
      {"family zero ignored", "Model=X200-B\nSystemFamily=0", "", "X200-B"},
      {"non-ASCII family compared in lower case",
       "Model=\xC3\x84rger 14\nSystemFamily=\xC3\xA4RGER", "", "\xC3\x84rger 14"},
      {"nothing", "", "", ""},
  };
  for (const auto& c : cases) {
    Audit audit = identityOf("@@cs\n" + std::string(c.cs));
    EXPECT_EQ(audit.Maker, c.maker) << c.what;
    EXPECT_EQ(audit.Model, c.model) << c.what;
  }
}

TEST(IdentitySection, SerialFallsBackToTheEnclosure) {
  struct Case {
    const char* what;
    std::string_view collector;
    const char* want;
  } cases[] = {
      {"firmware serial", "@@bios\nSerialNumber=FW1\n@@enc\nSerialNumber=EN1", "FW1"},
      {"firmware placeholder", "@@bios\nSerialNumber=Default string\n@@enc\nSerialNumber=EN1",
       "EN1"},
      {"no firmware record", "@@enc\nSerialNumber=EN1", "EN1"},
      {"both placeholders",
       "@@bios\nSerialNumber=System Serial Number\n@@enc\nSerialNumber=Default string", ""},
      {"board serial never used", "@@board\nSerialNumber=BRD1", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(identityOf(c.collector).Serial, c.want) << c.what;
  }
}

TEST(IdentitySection, AssetOnlyWhenNoneWasTyped) {
  struct Case {
    const char* what;
    const char* typed;
    std::string_view enc;
    const char* want;
  } cases[] = {
      {"enclosure tag taken", "", "SMBIOSAssetTag=No Asset Tag", "No Asset Tag"},
      {"enclosure placeholder", "", "SMBIOSAssetTag=Default string", ""},
      {"typed tag kept", "INV-0042", "SMBIOSAssetTag=ENC-7", "INV-0042"},
      {"typed tag kept without enclosure tag", "INV-0042", "", "INV-0042"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(identityOf("@@enc\n" + std::string(c.enc), c.typed).Asset, c.want) << c.what;
  }
}

// The page's texts (byte for byte those of the versions that kept only them) and the facts they
// are made from, "maker|model" of the board and "maker|version|date" of the firmware.
TEST(IdentitySection, BoardAndFirmware) {
  struct Case {
    const char* what;
    std::string_view collector;
    const char* board;
    const char* bios;
    const char* facts;
  } cases[] = {
      {"maker and product", "@@board\nManufacturer=ASUSTeK\nProduct=PRIME B450M-A",
       "ASUSTeK PRIME B450M-A", "", "ASUSTeK|PRIME B450M-A ||"},
      {"placeholder maker", "@@board\nManufacturer=Default string\nProduct=B450", "B450", "",
       "|B450 ||"},
      {"placeholder product", "@@board\nManufacturer=ASUSTeK\nProduct=Not Applicable", "ASUSTeK",
       "", "ASUSTeK| ||"},
      {"firmware without date", "@@bios\nManufacturer=AMI\nSMBIOSBIOSVersion=F.21", "", "AMI F.21",
       "| AMI|F.21|"},
      {"firmware version is not cleaned", "@@bios\nManufacturer=None\nSMBIOSBIOSVersion=0", "", "0",
       "| |0|"},
      {"firmware with date",
       "@@bios\nManufacturer=Dell Inc.\nSMBIOSBIOSVersion=1.18.0\n"
       "ReleaseDate=20230115000000.000000+000",
       "", "Dell Inc. 1.18.0 (15-01-2023)", "| Dell Inc.|1.18.0|15-01-2023"},
      {"date alone keeps its blank", "@@bios\nReleaseDate=20230115000000.000000+000", "",
       " (15-01-2023)", "| ||15-01-2023"},
      {"eight-digit date", "@@bios\nManufacturer=AMI\nReleaseDate=20230115", "", "AMI (15-01-2023)",
       "| AMI||15-01-2023"},
      {"unreadable date", "@@bios\nManufacturer=AMI\nReleaseDate=2023-01-15", "", "AMI", "| AMI||"},
      {"impossible date", "@@bios\nManufacturer=AMI\nReleaseDate=20231345", "", "AMI", "| AMI||"},
  };
  for (const auto& c : cases) {
    Audit audit = identityOf(c.collector);
    EXPECT_EQ(audit.boardText(), c.board) << c.what;
    EXPECT_EQ(audit.biosText(), c.bios) << c.what;
    const std::string date = audit.BIOSDate.isZero() ? "" : fdate(audit.BIOSDate, false);
    EXPECT_EQ(audit.BoardMaker + "|" + audit.BoardModel + " " + audit.BIOSMaker + "|" +
                  audit.BIOSVersion + "|" + date,
              c.facts)
        << c.what;
  }
}

TEST(IdentitySection, DomainOrWorkgroup) {
  struct Case {
    std::string_view partOfDomain;  // the whole line, so that a row can leave it out
    const char* label;
    const char* name;
  } cases[] = {
      {"PartOfDomain=True", "Domain", "corp.example.com"},
      {"PartOfDomain=true", "Domain", "corp.example.com"},
      {"PartOfDomain=TRUE", "Domain", "corp.example.com"},
      {"PartOfDomain=tRuE", "Domain", "corp.example.com"},
      {"PartOfDomain=False", "Workgroup", "WORKGROUP"},
      {"PartOfDomain=", "Workgroup", "WORKGROUP"},
      {"", "Workgroup", "WORKGROUP"},
      {"PartOfDomain=1", "Workgroup", "WORKGROUP"},
      {"PartOfDomain=Yes", "Workgroup", "WORKGROUP"},
      {"PartOfDomain=Truee", "Workgroup", "WORKGROUP"},
      {"PartOfDomain=Tru", "Workgroup", "WORKGROUP"},
      {"PartOfDomain=\xC5\xA2rue", "Workgroup", "WORKGROUP"},  // not an ASCII T
  };
  for (const auto& c : cases) {
    Audit audit = identityOf("@@cs\nDomain=corp.example.com\nWorkgroup=WORKGROUP\n" +
                             std::string(c.partOfDomain));
    EXPECT_EQ(audit.DomainLabel, c.label) << c.partOfDomain;
    EXPECT_EQ(audit.Domain, c.name) << c.partOfDomain;
  }
}

TEST(IdentitySection, FormFactor) {
  struct Case {
    std::string_view chassis;
    std::string_view pcSystemType;
    const char* want;
  } cases[] = {
      {"1, 10", "", "Notebook"},  // 1 ("Other") is not in the table
      {"2", "2", "Laptop / Mobile"},
      {"3, 9", "2", "Desktop"},  // the first known code wins, even over the system type
      {"9,3", "", "Laptop"},
      {" 35 ", "", "Mini PC"},
      {"", "0", ""},
      {"", "1", "Desktop"},
      {"", "7", "Server"},
      {",,,", "3", "Workstation"},
      {",,,", "", ""},
      {"1, 2", "9", ""},
      {"09", "", ""},  // codes are compared as text
      {"3 9", "4", "Server"},
      {"3;9", "", ""},
  };
  for (const auto& c : cases) {
    Audit audit = identityOf("@@enc\nChassisTypes=" + std::string(c.chassis) +
                             "\n@@cs\nPCSystemType=" + std::string(c.pcSystemType));
    EXPECT_EQ(audit.Type, c.want) << "chassis \"" << c.chassis << "\", PC system type \""
                                  << c.pcSystemType << "\"";
  }
}

TEST(IdentitySection, SystemTypeIsLookedUpAsStored) {
  // The parser trims values, so a padded code only reaches the step in a hand-made record.
  Raw raw;
  raw["cs"].push_back({{"PCSystemType", " 2"}});
  Audit audit;
  identitySection(raw, audit);
  EXPECT_EQ(audit.Type, "");
}

TEST(IdentitySection, LongChassisList) {
  std::string chassis;
  for (int i = 0; i < 100000; ++i) chassis += "2, ";
  chassis += "9";
  EXPECT_EQ(identityOf("@@enc\nChassisTypes=" + chassis).Type, "Laptop");
}

TEST(WindowsSection, WholeRecord) {
  const std::string boot = "20240303113700.500000+060";
  Audit audit = windowsOf(R"(@@os
Caption=Microsoft Windows 10 Pro
Version=10.0.22631
BuildNumber=22631
CSDVersion=
OSArchitecture=64-bit
InstallDate=20230115093000.000000+060
LastBootUpTime=)" + boot + R"(
RegisteredUser=Alice
Organization=Acme Ltd
SerialNumber=00330-80000-00000-AA123
@@winreg
CurrentBuild=22631
UBR=3447
DisplayVersion=23H2
ReleaseId=2009
EditionID=Professional
)",
                          dmtf(boot).plusSeconds(50 * 3600 + 30 * 60));
  EXPECT_EQ(windowsFields(audit),
            "OSName=Windows 11 Pro\n"
            "OSVersion=23H2 (build 22631.3447)\n"
            "Edition=Professional\n"
            "Arch=64-bit\n"
            "InstallDate=15-01-2023\n"
            "LastBoot=03-03-2024 11:37 AM\n"
            "Uptime=2 days 2 hrs\n"
            "RegisteredTo=Alice Acme Ltd\n"
            "WinMajor=11\n");
}

TEST(WindowsSection, NothingCollected) {
  EXPECT_EQ(windowsFields(windowsOf("")),
            "OSName=\nOSVersion=(build )\nEdition=\nArch=\nInstallDate=-\nLastBoot=-\n"
            "Uptime=\nRegisteredTo=\nWinMajor=\n");
}

TEST(WindowsSection, OnlyTheFirstRecordCounts) {
  Audit audit = windowsOf(
      "@@os\nCaption=Windows 7 Professional\nVersion=6.1.7601\n"
      "@@os\nCaption=Windows 10 Pro\nVersion=10.0.19045\n"
      "@@winreg\nCurrentBuild=7601\n@@winreg\nCurrentBuild=19045\n");
  EXPECT_EQ(audit.OSName, "Windows 7 Professional");
  EXPECT_EQ(audit.OSVersion, "(build 7601)");
  EXPECT_EQ(audit.WinMajor, "7");
}

TEST(WindowsSection, NameVersionAndGeneration) {
  struct Case {
    const char* what;
    std::string_view collector;
    const char* name;
    const char* version;
    const char* major;
  } cases[] = {
      {"Windows 11 reporting itself as 10",
       "@@os\nCaption=Microsoft Windows 10 Pro\nVersion=10.0.22631\n"
       "@@winreg\nCurrentBuild=22631\nUBR=3447\nDisplayVersion=23H2",
       "Windows 11 Pro", "23H2 (build 22631.3447)", "11"},
      {"Windows 11 named correctly",
       "@@os\nCaption=Microsoft Windows 11 Home\nVersion=10.0.22000\nBuildNumber=22000",
       "Windows 11 Home", "21H2 (build 22000)", "11"},
      {"first of two names corrected",
       "@@os\nCaption=Windows 10 Pro for Windows 10 Workstations\nVersion=10.0.22631\n"
       "BuildNumber=22631",
       "Windows 11 Pro for Windows 10 Workstations", "23H2 (build 22631)", "11"},
      {"correction is case-sensitive",
       "@@os\nCaption=microsoft windows 10 pro\nVersion=10.0.22631\nBuildNumber=22631",
       "microsoft windows 10 pro", "23H2 (build 22631)", "11"},
      {"last build before 11",
       "@@os\nCaption=Microsoft Windows 10 Pro\nVersion=10.0.21999\nBuildNumber=21999",
       "Windows 10 Pro", "- (build 21999)", "10"},
      {"release id without display version",
       "@@os\nCaption=Microsoft Windows 10 Enterprise\nVersion=10.0.19045\nBuildNumber=19045\n"
       "@@winreg\nCurrentBuild=19045\nReleaseId=2009",
       "Windows 10 Enterprise", "2009 (build 19045)", "10"},
      {"display version before release id",
       "@@os\nVersion=10.0.19045\n@@winreg\nCurrentBuild=19045\nUBR=4291\nDisplayVersion=22H2\n"
       "ReleaseId=2009",
       "", "22H2 (build 19045.4291)", "10"},
      {"registry build replaces the WMI build",
       "@@os\nVersion=10.0.19041\nBuildNumber=19041\n@@winreg\nCurrentBuild=22631", "",
       "23H2 (build 22631)", "11"},
      {"revision added to the WMI build",
       "@@os\nVersion=10.0.22631\nBuildNumber=22631\n@@winreg\nUBR=3447", "",
       "23H2 (build 22631.3447)", "11"},
      // Windows 10 Enterprise 2015 LTSB has neither: once the page showed "(build 10240.4460)"
      // with nothing before it.
      {"no version name: the release the build implies",
       "@@os\nCaption=Microsoft Windows 10 Enterprise 2015 LTSB\nVersion=10.0.10240\n"
       "BuildNumber=10240\n@@winreg\nCurrentBuild=10240\nUBR=4460\nEditionID=EnterpriseS",
       "Windows 10 Enterprise 2015 LTSB", "1507 (build 10240.4460)", "10"},
      {"no version name, and a build that implies none",
       "@@os\nVersion=10.0.10587\nBuildNumber=10587", "", "- (build 10587)", "10"},
      {"Windows 7 with a service pack",
       "@@os\nCaption=Microsoft Windows 7 Professional \nVersion=6.1.7601\nBuildNumber=7601\n"
       "CSDVersion=Service Pack 1",
       "Windows 7 Professional", "Service Pack 1 (build 7601)", "7"},
      {"Windows 8.1", "@@os\nCaption=Microsoft Windows 8.1 Pro\nVersion=6.3.9600\nBuildNumber=9600",
       "Windows 8.1 Pro", "(build 9600)", "8.1"},
      {"Windows 8", "@@os\nVersion=6.2.9200\nBuildNumber=9200", "", "(build 9200)", "8"},
      {"Vista", "@@os\nVersion=6.0.6002\nBuildNumber=6002\nCSDVersion=Service Pack 2", "",
       "Service Pack 2 (build 6002)", ""},
      {"XP", "@@os\nVersion=5.1.2600\nBuildNumber=2600", "", "(build 2600)", ""},
      {"no version", "@@os\nBuildNumber=22631", "", "(build 22631)", ""},
      {"version without the dot", "@@os\nVersion=10\nBuildNumber=22631", "", "(build 22631)", ""},
      {"non-numeric build", "@@os\nVersion=10.0.22631\n@@winreg\nCurrentBuild=abc\nUBR=1", "",
       "- (build abc.1)", "10"},
      {"build with trailing letters", "@@os\nVersion=10.0.22631\nBuildNumber=22631a", "",
       "- (build 22631a)", "10"},
      {"revision without a build", "@@os\nVersion=10.0.22631\n@@winreg\nUBR=3447", "",
       "- (build .3447)", "10"},
      {"build beyond int32", "@@os\nVersion=10.0\nBuildNumber=99999999999", "",
       "- (build 99999999999)", "11"},
      {"negative build", "@@os\nVersion=10.0\nBuildNumber=-22631", "", "- (build -22631)", "10"},
      {"caption prefix needs the capital M",
       "@@os\nCaption=microsoft Windows 10 Pro\nVersion=10.0.19045", "microsoft Windows 10 Pro",
       "- (build )", "10"},
      {"caption prefix needs the blank", "@@os\nCaption=MicrosoftWindows 10 Pro",
       "MicrosoftWindows 10 Pro", "(build )", ""},
      {"caption trimmed after the prefix", "@@os\nCaption=Microsoft  Windows 10 Pro",
       "Windows 10 Pro", "(build )", ""},
      {"caption without prefix", "@@os\nCaption=Windows Server 2019 Standard",
       "Windows Server 2019 Standard", "(build )", ""},
  };
  for (const auto& c : cases) {
    Audit audit = windowsOf(c.collector);
    EXPECT_EQ(audit.OSName, c.name) << c.what;
    EXPECT_EQ(audit.OSVersion, c.version) << c.what;
    EXPECT_EQ(audit.WinMajor, c.major) << c.what;
  }
}

TEST(WindowsSection, ServicingByReleaseEditionAndBuild) {
  struct Case {
    const char* name;
    const char* collector;
    const char* release;
    const char* lastDay;
    bool longTerm;
  };
  const Case cases[] = {
      {"Windows 11 Pro 23H2, the build with its update revision",
       "@@os\nVersion=10.0.22631\nBuildNumber=22631\n@@winreg\nEditionID=Professional\n"
       "DisplayVersion=23H2\nReleaseId=2009\nCurrentBuild=22631\nUBR=3447\n",
       "23H2", "11-11-2025", false},
      {"LTSC 2021 shares build 19044 with 21H2",
       "@@os\nVersion=10.0.19044\nBuildNumber=19044\n@@winreg\nEditionID=EnterpriseS\n"
       "DisplayVersion=21H2\nCurrentBuild=19044\nUBR=5608\n",
       "21H2", "12-01-2027", true},
      {"LTSC 2019 has only a ReleaseId",
       "@@os\nVersion=10.0.17763\nBuildNumber=17763\n@@winreg\nEditionID=EnterpriseS\n"
       "ReleaseId=1809\nCurrentBuild=17763\n",
       "1809", "09-01-2029", true},
      {"WMI's build alone",
       "@@os\nVersion=10.0.26100\nBuildNumber=26100\n@@winreg\nEditionID=Core\n"
       "DisplayVersion=24H2\n",
       "24H2", "13-10-2026", false},
      {"Enterprise 2015 LTSB has neither DisplayVersion nor ReleaseId",
       "@@os\nVersion=10.0.10240\nBuildNumber=10240\n@@winreg\nEditionID=EnterpriseS\n"
       "CurrentBuild=10240\nUBR=4460\n",
       "1507", "14-10-2025", true},
      {"a build that implies no release",
       "@@os\nVersion=10.0.10587\nBuildNumber=10587\n@@winreg\nEditionID=Professional\n", "", "-",
       false},
      {"IoT Enterprise LTSB 2016",
       "@@os\nVersion=10.0.14393\nBuildNumber=14393\n@@winreg\nEditionID=IoTEnterpriseS\n"
       "ReleaseId=1607\nCurrentBuild=14393\nUBR=7428\n",
       "1607", "13-10-2026", true},
      {"Windows 11 SE",
       "@@os\nVersion=10.0.26100\nBuildNumber=26100\n@@winreg\nEditionID=CloudEdition\n"
       "DisplayVersion=24H2\nCurrentBuild=26100\n",
       "24H2", "13-10-2026", false},
      {"Windows 8.1 has no servicing row", "@@os\nVersion=6.3.9600\nBuildNumber=9600\n", "", "-",
       false},
  };
  for (const Case& c : cases) {
    const Audit a = windowsOf(c.collector);
    EXPECT_EQ(a.WinRelease, c.release) << "row: " << c.name;
    EXPECT_EQ(dayText(a.WinServicing.lastDay), c.lastDay) << "row: " << c.name;
    EXPECT_EQ(a.WinServicing.longTerm, c.longTerm) << "row: " << c.name;
  }
}

// A Windows Server was once judged as the Windows 10 or 11 its build is of. The product type
// decides; where it was not read, the caption and the edition tell.
TEST(WindowsSection, ServersByProductTypeWithTheirOwnEnd) {
  struct Case {
    const char* name;
    std::string collector;
    bool server;
    const char* lastDay;
  } cases[] = {
      {"Windows Server 2019, a member server",
       "@@os\nCaption=Microsoft Windows Server 2019 Standard\nVersion=10.0.17763\n"
       "BuildNumber=17763\nProductType=3\n@@winreg\nEditionID=ServerStandard\nReleaseId=1809\n",
       true, "09-01-2029"},
      {"Windows Server 2022, a domain controller",
       "@@os\nVersion=10.0.20348\nBuildNumber=20348\nProductType=2\n@@winreg\n"
       "EditionID=ServerDatacenter\nDisplayVersion=21H2\n",
       true, "14-10-2031"},
      // Build 26100 is also Windows 11 24H2: the product type picks the server's end.
      {"Windows Server 2025", "@@os\nVersion=10.0.26100\nBuildNumber=26100\nProductType=3\n", true,
       "14-11-2034"},
      {"Windows Server 2016", "@@os\nVersion=10.0.14393\nBuildNumber=14393\nProductType=3\n", true,
       "12-01-2027"},
      {"Windows Server 2012 R2", "@@os\nVersion=6.3.9600\nBuildNumber=9600\nProductType=3\n", true,
       "10-10-2023"},
      {"Windows Server 2012", "@@os\nVersion=6.2.9200\nBuildNumber=9200\nProductType=3\n", true,
       "10-10-2023"},
      {"Windows Server 2008 R2", "@@os\nVersion=6.1.7601\nBuildNumber=7601\nProductType=3\n", true,
       "14-01-2020"},
      {"no product type: the caption",
       "@@os\nCaption=Microsoft Windows Server 2019 Datacenter\nVersion=10.0.17763\n"
       "BuildNumber=17763\n",
       true, "09-01-2029"},
      {"no product type: the edition",
       "@@os\nVersion=10.0.17763\nBuildNumber=17763\n@@winreg\nEditionID=ServerStandard\n", true,
       "09-01-2029"},
      {"a workstation", "@@os\nVersion=10.0.17763\nBuildNumber=17763\nProductType=1\n", false, "-"},
      {"Enterprise multi-session is no server",
       "@@os\nCaption=Microsoft Windows 11 Enterprise multi-session\nVersion=10.0.26100\n"
       "BuildNumber=26100\n@@winreg\nEditionID=ServerRdsh\nDisplayVersion=24H2\n",
       false, "12-10-2027"},
      {"an unknown server build", "@@os\nVersion=10.0.25398\nBuildNumber=25398\nProductType=3\n",
       true, "-"},
  };
  for (const Case& c : cases) {
    const Audit a = windowsOf(c.collector);
    EXPECT_EQ(a.Server, c.server) << "row: " << c.name;
    EXPECT_EQ(dayText(a.WinServicing.lastDay), c.lastDay) << "row: " << c.name;
  }
}

TEST(WindowsSection, InstallAndBootDates) {
  struct Case {
    std::string_view date;
    const char* install;
    const char* boot;
  } cases[] = {
      {"20240305140700.500000+060", "05-03-2024", "05-03-2024 02:07 PM"},
      {"20240305000000.000000-300", "05-03-2024", "05-03-2024 12:00 AM"},
      {"20240305", "05-03-2024", "05-03-2024 12:00 AM"},
      {"20240305250000.000000+000", "05-03-2024", "05-03-2024 12:00 AM"},
      {"2024-03-05", "-", "-"},
      {"20240230", "-", "-"},
      {"", "-", "-"},
  };
  for (const auto& c : cases) {
    Audit audit = windowsOf("@@os\nInstallDate=" + std::string(c.date) +
                            "\nLastBootUpTime=" + std::string(c.date));
    EXPECT_EQ(audit.installDateText(), c.install) << c.date;
    EXPECT_EQ(audit.lastBootText(), c.boot) << c.date;
  }
}

TEST(WindowsSection, Uptime) {
  const std::string boot = "20240303113700.500000+060";
  struct Case {
    const char* what;
    int64_t secondsSinceBoot;
    const char* want;
  } cases[] = {
      {"50h30m", 50 * 3600 + 30 * 60, "2 days 2 hrs"},
      {"23h", 23 * 3600, "0 days 23 hrs"},
      {"just booted", 0, "0 days 0 hrs"},
      {"a second short of a day", 24 * 3600 - 1, "0 days 23 hrs"},
      {"a day", 24 * 3600, "1 days 0 hrs"},
      {"400 days", 400 * 24 * 3600 + 5 * 3600, "400 days 5 hrs"},
      // A clock set back after the boot: the hours keep their sign.
      {"boot 50h30m ahead", -(50 * 3600 + 30 * 60), "-2 days -2 hrs"},
      {"boot 30m ahead", -30 * 60, "0 days 0 hrs"},
  };
  for (const auto& c : cases) {
    Audit audit =
        windowsOf("@@os\nLastBootUpTime=" + boot, dmtf(boot).plusSeconds(c.secondsSinceBoot));
    EXPECT_EQ(audit.uptimeText(), c.want) << c.what;
  }
}

TEST(WindowsSection, NoUptimeWithoutABootDate) {
  for (std::string_view collector :
       {"", "@@os\nLastBootUpTime=", "@@os\nLastBootUpTime=yesterday"}) {
    Audit audit = windowsOf(collector);
    EXPECT_EQ(audit.lastBootText(), "-") << collector;
    EXPECT_EQ(audit.uptimeText(), "") << collector;
  }
}

TEST(WindowsSection, ExtremeBootDatesDoNotFail) {
  const DateTime times[] = {
      DateTime::fromUnix(std::numeric_limits<int64_t>::max()),
      DateTime::fromUnix(std::numeric_limits<int64_t>::min()),
      DateTime(),
  };
  for (std::string_view boot : {"00000101000000.000000+000", "99991231235959.999999+000"}) {
    for (DateTime now : times) {
      Audit audit = windowsOf("@@os\nLastBootUpTime=" + std::string(boot), now);
      EXPECT_NE(audit.lastBootText(), "-") << boot << " at " << testing::PrintToString(now);
      // Without the audit's date there is no uptime to tell.
      EXPECT_EQ(audit.uptimeText().find(" days ") != std::string::npos, !now.isZero())
          << boot << " at " << testing::PrintToString(now);
    }
  }
}

TEST(WindowsSection, RegisteredTo) {
  struct Case {
    std::string_view os;
    const char* want;
  } cases[] = {
      {"RegisteredUser=Alice\nOrganization=Acme Ltd", "Alice Acme Ltd"},
      {"RegisteredUser=Alice\nOrganization=", "Alice"},
      {"Organization=Acme Ltd", "Acme Ltd"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windowsOf("@@os\n" + std::string(c.os)).RegisteredTo, c.want) << c.os;
  }
}

}  // namespace
}  // namespace kestrane
