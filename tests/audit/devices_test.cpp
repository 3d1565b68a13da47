#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "audit/audit.h"
#include "audit/sections.h"
#include "audit/values.h"
#include "collect/parser.h"

namespace kestrane {
namespace {

std::string joined(const std::vector<std::string>& list) {
  std::string out;
  for (const auto& s : list) out += "[" + s + "]";
  return out;
}

TEST(DisplaySection, Adapters) {
  struct Case {
    const char* name;
    std::string_view protocol;
    std::string want;
  } cases[] = {
      {"with and without memory and resolution",
       "@@gpu\nName=Microsoft Basic Display Adapter\nAdapterRAM=0\n"
       "@@gpu\nName=NVIDIA GeForce GTX 1650\nAdapterRAM=4293918720\n"
       "CurrentHorizontalResolution=1920\nCurrentVerticalResolution=1080\n",
       "Microsoft Basic Display Adapter; NVIDIA GeForce GTX 1650 (4.0 GB) - 1920 x 1080"},
      {"resolution without height", "@@gpu\nName=G\nCurrentHorizontalResolution=1024\n",
       "G - 1024 x "},
      {"height alone is not shown", "@@gpu\nName=G\nCurrentVerticalResolution=768\n", "G"},
      {"unreadable or negative memory",
       "@@gpu\nName=A\nAdapterRAM=1 GB\n@@gpu\nName=B\nAdapterRAM=-1\n", "A; B"},
      {"empty records still give pieces", "@@gpu\n@@gpu\nName=B\n", "; B"},
      {"none", "", ""},
  };
  for (const auto& c : cases) {
    Audit a;
    displayNetworkSection(ParseOutput(c.protocol), a);
    EXPECT_EQ(a.GPU, c.want) << c.name;
  }
}

TEST(DisplaySection, Monitors) {
  struct Case {
    const char* name;
    std::string_view protocol;
    std::string want;
  } cases[] = {
      {"maker, name and serial", "@@mon\nMaker=DEL\nName=DELL P2419H\nSerial=5RHTJ53\n",
       "DEL DELL P2419H (S/N 5RHTJ53)"},
      {"all empty contributes nothing", "@@mon\n@@mon\nMaker=SAM\nName=S24F350\n", "SAM S24F350"},
      {"serial only starts with a blank", "@@mon\nSerial=H4ZR900123\n", " (S/N H4ZR900123)"},
      {"serial 0 is not shown", "@@mon\nMaker=AUO\nSerial=0\n", "AUO"},
      {"serial 0 alone contributes nothing", "@@mon\nSerial=0\n@@mon\nName=X\n", "X"},
      {"serial 00 is shown", "@@mon\nName=X\nSerial=00\n", "X (S/N 00)"},
      {"two monitors", "@@mon\nName=A\n@@mon\nName=B\n", "A; B"},
      {"none", "", ""},
  };
  for (const auto& c : cases) {
    Audit a;
    displayNetworkSection(ParseOutput(c.protocol), a);
    EXPECT_EQ(a.Monitors, c.want) << c.name;
  }
}

TEST(NetworkSection, Lines) {
  struct Case {
    const char* name;
    std::string_view protocol;
    std::string want;
  } cases[] = {
      {"IPv6 first, then IPv4",
       "@@net\nDescription=Intel(R) Ethernet Connection I219-V\n"
       "IPAddress=fe80::1c2d:3e4f:5a6b:7c8d, 192.168.1.20\nMACAddress=00:1A:2B:3C:4D:5E\n"
       "DefaultIPGateway=192.168.1.1, fe80::1\n",
       "Intel(R) Ethernet Connection I219-V | IP 192.168.1.20 | MAC 00:1A:2B:3C:4D:5E | Gateway "
       "192.168.1.1"},
      {"empty gateway and no IPv4", "@@net\nDescription=VPN\nIPAddress=fe80::1\nMACAddress=M\n",
       "VPN | IP  | MAC M | Gateway -"},
      {"empty first gateway piece", "@@net\nDescription=D\nDefaultIPGateway=, 10.0.0.1\n",
       "D | IP  | MAC  | Gateway -"},
      {"address with four dots is skipped", "@@net\nIPAddress=1.2.3.4.5,10.0.0.7\n",
       " | IP 10.0.0.7 | MAC  | Gateway -"},
      {"three adapters",
       "@@net\nDescription=A\nIPAddress=10.0.0.1\n@@net\nDescription=B\n"
       "@@net\nDescription=C\nDefaultIPGateway=10.0.0.254\n",
       "A | IP 10.0.0.1 | MAC  | Gateway -<br>B | IP  | MAC  | Gateway -<br>"
       "C | IP  | MAC  | Gateway 10.0.0.254"},
      {"none", "", ""},
  };
  for (const auto& c : cases) {
    Audit a;
    displayNetworkSection(ParseOutput(c.protocol), a);
    std::string lines;
    for (const Adapter& adapter : a.Adapters) {
      lines +=
          (lines.empty() && &adapter == &a.Adapters.front() ? "" : "<br>") + adapterLine(adapter);
    }
    EXPECT_EQ(lines, c.want) << c.name;
  }
}

TEST(AntivirusSection, StateWord) {
  struct Case {
    const char* state;
    bool on;
  } cases[] = {
      {"397568", true},       // 0x61100: Defender, on and current
      {"266240", true},       // 0x41000
      {"397584", false},      // 0x61110: signatures out of date
      {"393472", false},      // 0x60100: off
      {"401664", false},      // 0x62100: bits 12-15 are 2
      {"", false},            // missing
      {"on", false},          // unreadable
      {"-1", false},          // every bit set
      {"-2147479552", true},  // 0x80001000: the nibbles of the 32-bit pattern decide
      {"4294967295", false},  // saturates to 0x7FFFFFFF
  };
  for (const auto& c : cases) {
    Audit a;
    antivirusSection(ParseOutput("@@av\ndisplayName=AV\nproductState=" + std::string(c.state)), a);
    EXPECT_EQ(joined(a.AVs), "[AV]") << c.state;
    EXPECT_EQ(joined(a.AVOn), c.on ? "[AV]" : "") << c.state;
    EXPECT_EQ(joined(a.AVBad), c.on ? "" : "[AV]") << c.state;
  }
}

TEST(AntivirusSection, ListsKeepOrder) {
  Audit a;
  antivirusSection(ParseOutput("@@av\ndisplayName=Windows Defender\nproductState=397568\n"
                               "@@av\ndisplayName=Old AV\nproductState=393488\n"
                               "@@av\ndisplayName=ESET Security\nproductState=266240\n"
                               "@@av\n"),
                   a);
  EXPECT_EQ(joined(a.AVs), "[Windows Defender][Old AV][ESET Security][]");
  EXPECT_EQ(joined(a.AVOn), "[Windows Defender][ESET Security]");
  EXPECT_EQ(joined(a.AVBad), "[Old AV][]");

  Audit none;
  antivirusSection(ParseOutput(""), none);
  EXPECT_TRUE(none.AVs.empty() && none.AVOn.empty() && none.AVBad.empty());
}

TEST(BatterySection, DescriptionAndHealth) {
  struct Case {
    const char* name;
    std::string_view protocol;
    std::string battery;
    int health;
  } cases[] = {
      {"worn",
       "@@bat\nName=DELL 1VX1H\nEstimatedChargeRemaining=87\n"
       "@@batfull\nFullChargedCapacity=42450\n@@batdesign\nDesignedCapacity=50000\n",
       "DELL 1VX1H, Charge 87%, health 84% of original capacity", 84},
      {"over 100% capped",
       "@@bat\nName=LGC\nEstimatedChargeRemaining=100\n"
       "@@batfull\nFullChargedCapacity=61000\n@@batdesign\nDesignedCapacity=57000\n",
       "LGC, Charge 100%, health 100% of original capacity", 100},
      {"ratio beyond any int",
       "@@bat\nName=B\n@@batfull\nFullChargedCapacity=1e300\n"
       "@@batdesign\nDesignedCapacity=1e-300\n",
       "B, health 100% of original capacity", 100},
      {"charge empty and no capacities", "@@bat\nName=  Internal Battery  \n", "Internal Battery",
       0},
      {"charge text as given", "@@bat\nName=B\nEstimatedChargeRemaining=abc\n", "B, Charge abc%",
       0},
      {"zero full capacity",
       "@@bat\nName=B\n@@batfull\nFullChargedCapacity=0\n@@batdesign\nDesignedCapacity=50000\n",
       "B", 0},
      {"negative design capacity",
       "@@bat\nName=B\n@@batfull\nFullChargedCapacity=100\n@@batdesign\nDesignedCapacity=-5\n", "B",
       0},
      {"capacities without a battery record",
       "@@batfull\nFullChargedCapacity=42450\n@@batdesign\nDesignedCapacity=50000\n", "", 0},
      {"only the first record of each section",
       "@@bat\nName=First\n@@bat\nName=Second\n@@batfull\nFullChargedCapacity=25\n"
       "@@batfull\nFullChargedCapacity=50\n@@batdesign\nDesignedCapacity=50\n",
       "First, health 50% of original capacity", 50},
      {"nameless battery record", "@@bat\nEstimatedChargeRemaining=5\n", ", Charge 5%", 0},
  };
  for (const auto& c : cases) {
    Audit a;
    batterySection(ParseOutput(c.protocol), a);
    EXPECT_EQ(a.Battery, c.battery) << c.name;
    EXPECT_EQ(a.BatteryHealth, c.health) << c.name;
  }
}

std::string hotfixes(const std::vector<std::string>& dates) {
  std::string protocol;
  for (const auto& d : dates) protocol += "@@hotfix\nInstalledOn=" + d + "\n";
  return protocol;
}

// Local calendar dates against a local "now": the expectations hold in every time zone.
TEST(UpdatesSection, LocalDates) {
  const DateTime now = dmtf("20240305140700");  // 5 March 2024, 2:07 PM local
  struct Case {
    const char* name;
    std::vector<std::string> dates;
    std::string last;
    int days;
  } cases[] = {
      {"today", {"3/5/2024"}, "05-03-2024", 0},
      {"newest wins whatever the order", {"1/2/2024", "3/1/2024", "2/1/2024"}, "01-03-2024", 4},
      {"three days ahead is ignored", {"3/1/2024", "3/8/2024"}, "01-03-2024", 4},
      {"tomorrow, less than a day ahead", {"3/6/2024"}, "06-03-2024", 0},
      {"the day after, more than a day ahead", {"3/7/2024"}, "07-03-2024", -1},
      {"unreadable dates are skipped",
       {"garbage", "", "0x0", "2024/02/25", "20240301", "2024-02-20"},
       "20-02-2024",
       14},
      {"nothing readable", {"garbage", "0xZZ"}, "", -1},
      {"no records", {}, "", -1},
  };
  for (const auto& c : cases) {
    Audit a;
    updatesSection(ParseOutput(hotfixes(c.dates)), a, now);
    EXPECT_EQ(a.lastUpdateText(), c.last) << c.name;
    EXPECT_EQ(a.LastUpdateDays, c.days) << c.name;
  }
}

// The "0x" file-time form is an exact instant, for the boundaries that summer time would blur.
std::string fileTime(DateTime t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%" PRIX64,
                static_cast<uint64_t>(t.unixSeconds()) * 10000000u + 116444736000000000u);
  return buf;
}

TEST(UpdatesSection, ExactOffsets) {
  constexpr int64_t kHour = 3600;
  constexpr int64_t kDay = 24 * kHour;
  const DateTime now = DateTime::fromUnix(1709647620);
  struct Case {
    const char* name;
    int64_t offset;  // seconds from now
    bool counted;
    int days;
  } cases[] = {
      {"now", 0, true, 0},
      {"exactly 46 days ago", -46 * kDay, true, 46},
      {"a second short of 46 days", -46 * kDay + 1, true, 45},
      {"23 hours ahead", 23 * kHour, true, 0},
      {"exactly a day ahead", kDay, true, -1},
      {"30 hours ahead", 30 * kHour, true, -1},
      {"a second short of 48 hours ahead", 48 * kHour - 1, true, -1},
      {"exactly 48 hours ahead", 48 * kHour, false, -1},
  };
  for (const auto& c : cases) {
    Audit a;
    updatesSection(ParseOutput(hotfixes({fileTime(now.plusSeconds(c.offset))})), a, now);
    EXPECT_EQ(a.LastUpdateTime.isZero(), !c.counted) << c.name;
    EXPECT_EQ(a.LastUpdateDays, c.days) << c.name;
  }
}

}  // namespace
}  // namespace kestrane
