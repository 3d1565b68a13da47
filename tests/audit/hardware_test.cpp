#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "audit/audit.h"
#include "audit/sections.h"
#include "audit/thresholds.h"
#include "audit/values.h"
#include "collect/parser.h"

namespace kestrane {
namespace {

// One line per element, so a failing row shows every field at once.
std::string show(const RAMStick& s) {
  return s.Slot + "|" + sizeText(s.Bytes) + "|" + s.Type + "|" + s.Speed + "|" + s.Maker + "|" +
         s.Part;
}

std::string show(const Disk& d) {
  return d.Name + "|" + d.Type + "|" + diskSize(d.Bytes) + "|" + d.Iface + "|" + d.Health + "|" +
         d.Serial + (d.Bad ? "|bad" : "|ok") + (d.SSD ? "|ssd" : "|-");
}

Audit processorMemory(std::string_view protocol) {
  Audit audit;
  processorMemorySection(ParseOutput(protocol), audit);
  return audit;
}

Audit storage(std::string_view protocol) {
  Audit audit;
  storageSection(ParseOutput(protocol), audit);
  return audit;
}

TEST(ProcessorSection, NamesAndCounts) {
  struct Case {
    const char* name;
    std::string_view protocol;
    std::string cpu, cores;
  } cases[] = {
      {"two identical processors",
       "@@cpu\nName=Intel(R) Xeon(R) E5-2620\nNumberOfCores=6\nNumberOfLogicalProcessors=12\n"
       "@@cpu\nName=Intel(R) Xeon(R) E5-2620\nNumberOfCores=6\nNumberOfLogicalProcessors=12\n",
       "Intel(R) Xeon(R) E5-2620 + Intel(R) Xeon(R) E5-2620", "12 cores / 24 threads"},
      {"doubled inner blanks and a tab",
       "@@cpu\nName=Intel(R)  Core(TM)   i5-8400 \t CPU @ 2.80GHz  \nNumberOfCores=6\n"
       "NumberOfLogicalProcessors=6\n",
       "Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz", "6 cores / 6 threads"},
      {"Unicode white space between words",
       "@@cpu\nName=AMD\xC2\xA0\xE2\x80\x83Ryzen\xE3\x80\x80"
       "5\nNumberOfCores=6\n",
       "AMD Ryzen 5", "6 cores / 0 threads"},
      // A lead byte before a blank must not swallow the blank.
      {"malformed byte next to a blank", "@@cpu\nName=A\xC3  B\xE2\x80\n", "A\xC3 B\xE2\x80", ""},
      {"overlong no-break space is no white space",
       "@@cpu\nName=A\xE0\x82\xA0"
       "B\n",
       "A\xE0\x82\xA0"
       "B",
       ""},
      {"no processor record", "@@cs\nName=PC-01\n", "", ""},
      {"empty core counts", "@@cpu\nName=Celeron\n", "Celeron", ""},
      {"threads without cores", "@@cpu\nName=X\nNumberOfCores=0\nNumberOfLogicalProcessors=4\n",
       "X", ""},
      {"unreadable core count", "@@cpu\nName=X\nNumberOfCores=4.0\nNumberOfLogicalProcessors=8\n",
       "X", ""},
      {"a nameless record gives an empty piece", "@@cpu\nNumberOfCores=2\n@@cpu\nName=X\n", " + X",
       "2 cores / 0 threads"},
      {"negative sum", "@@cpu\nNumberOfCores=-4\n@@cpu\nNumberOfCores=2\n", " + ", ""},
      {"sums saturate",
       "@@cpu\nNumberOfCores=2147483647\nNumberOfLogicalProcessors=99999999999\n"
       "@@cpu\nNumberOfCores=8\nNumberOfLogicalProcessors=16\n",
       " + ", "2147483647 cores / 2147483647 threads"},
  };
  for (const auto& c : cases) {
    const Audit a = processorMemory(c.protocol);
    EXPECT_EQ(a.CPU, c.cpu) << c.name;
    EXPECT_EQ(a.coresText(), c.cores) << c.name;
  }
}

// The parser trims values, but the name is collapsed whatever reaches it.
TEST(ProcessorSection, DropsOuterWhiteSpaceOfUnparsedRecords) {
  Raw raw{{"cpu", {Obj{{"Name", "\xE3\x80\x80 Core  i7 \t"}}}}};
  Audit audit;
  processorMemorySection(raw, audit);
  EXPECT_EQ(audit.CPU, "Core i7");
}

TEST(MemorySection, ModuleFields) {
  struct Case {
    const char* name;
    std::string_view record;
    std::string want;
  } cases[] = {
      {"complete",
       "Capacity=8589934592\nSMBIOSMemoryType=26\nMemoryType=0\nConfiguredClockSpeed=2666\n"
       "Speed=3200\nManufacturer=Samsung\nPartNumber=M378A1K43CB2-CTD\nDeviceLocator=DIMM 1\n",
       "DIMM 1|8.0 GB|DDR4|2666 MHz|Samsung|M378A1K43CB2-CTD"},
      {"configured speed 0 falls back to Speed", "ConfiguredClockSpeed=0\nSpeed=3200\n",
       "|-||3200 MHz||"},
      {"configured speed empty falls back to Speed", "Speed=1600\n", "|-||1600 MHz||"},
      {"both speeds 0", "ConfiguredClockSpeed=0\nSpeed=0\n", "|-||0||"},
      {"configured empty, Speed 0", "Speed=0\n", "|-||0||"},
      {"both speeds empty", "DeviceLocator=ChannelA-DIMM0\n", "ChannelA-DIMM0|-||||"},
      {"unknown SMBIOS code, MemoryType 24", "SMBIOSMemoryType=2\nMemoryType=24\n", "|-|DDR3|||"},
      {"SMBIOS code 0, MemoryType 21", "SMBIOSMemoryType=0\nMemoryType=21\n", "|-|DDR2|||"},
      {"SMBIOS code wins over MemoryType", "SMBIOSMemoryType=34\nMemoryType=24\n", "|-|DDR5|||"},
      {"neither code known", "SMBIOSMemoryType=1\nMemoryType=2\n", "|-||||"},
      {"placeholder maker", "Manufacturer=To Be Filled By O.E.M.\nPartNumber=Unknown\n",
       "|-||||Unknown"},
      {"unreadable capacity", "Capacity=16 GB\n", "|-||||"},
      {"large module", "Capacity=34359738368\n", "|32 GB||||"},
  };
  for (const auto& c : cases) {
    const Audit a = processorMemory("@@ram\n" + std::string(c.record));
    ASSERT_EQ(a.RAM.size(), 1u) << c.name;
    EXPECT_EQ(show(a.RAM[0]), c.want) << c.name;
  }
}

TEST(MemorySection, PartNumberIsTrimmedAndSMBIOSCodeIsNot) {
  Raw raw{{"ram",
           {Obj{{"PartNumber", " KHX2666C16/8G\xC2\xA0"},
                {"SMBIOSMemoryType", " 26"},
                {"MemoryType", "24"}}}}};
  Audit audit;
  processorMemorySection(raw, audit);
  ASSERT_EQ(audit.RAM.size(), 1u);
  EXPECT_EQ(show(audit.RAM[0]), "|-|DDR3|||KHX2666C16/8G");
}

TEST(MemorySection, ModuleTotalAndCount) {
  struct Case {
    const char* name;
    std::string_view protocol;
    double total;
    int used;
  } cases[] = {
      {"modules add up, the system total is not used",
       "@@cs\nTotalPhysicalMemory=17079205888\n"
       "@@ram\nCapacity=8589934592\n@@ram\nCapacity=8589934592\n",
       16 * kGiB, 2},
      {"no module records", "@@cs\nTotalPhysicalMemory=17079205888\n", 17079205888.0, 0},
      {"no readable capacity counts the modules but takes the system total",
       "@@cs\nTotalPhysicalMemory=8500000000\n@@ram\nCapacity=x\n@@ram\n", 8500000000.0, 2},
      {"only the first cs record", "@@cs\nName=A\n@@cs\nTotalPhysicalMemory=8500000000\n", 0, 0},
      {"nothing at all", "", 0, 0},
  };
  for (const auto& c : cases) {
    const Audit a = processorMemory(c.protocol);
    EXPECT_EQ(a.RAMTotal, c.total) << c.name;
    EXPECT_EQ(a.RAMSlotsUsed, c.used) << c.name;
    EXPECT_EQ(a.RAM.size(), static_cast<size_t>(c.used)) << c.name;
  }
}

TEST(MemorySection, ArraySlotsAndMaximum) {
  struct Case {
    const char* name;
    std::string_view protocol;
    int slots;
    std::string max;
  } cases[] = {
      {"system memory", "@@ramarr\nUse=3\nMemoryDevices=4\nMaxCapacityEx=67108864\n", 4, "64 GB"},
      {"empty Use counts", "@@ramarr\nMemoryDevices=2\nMaxCapacityEx=33554432\n", 2, "32 GB"},
      {"other Use is skipped entirely",
       "@@ramarr\nUse=3\nMemoryDevices=2\nMaxCapacityEx=16777216\n"
       "@@ramarr\nUse=7\nMemoryDevices=8\nMaxCapacityEx=1073741824\n",
       2, "16 GB"},
      {"Use is compared exactly", "@@ramarr\nUse=03\nMemoryDevices=2\nMaxCapacity=16777216\n", 0,
       ""},
      {"MaxCapacityEx empty falls back to MaxCapacity",
       "@@ramarr\nUse=3\nMemoryDevices=2\nMaxCapacity=16777216\n", 2, "16 GB"},
      {"MaxCapacityEx 0 falls back to MaxCapacity",
       "@@ramarr\nUse=3\nMemoryDevices=2\nMaxCapacityEx=0\nMaxCapacity=8388608\n", 2, "8.0 GB"},
      {"no maximum still counts slots", "@@ramarr\nUse=3\nMemoryDevices=2\n", 2, ""},
      {"a later maximum replaces an earlier one",
       "@@ramarr\nMemoryDevices=2\nMaxCapacityEx=16777216\n"
       "@@ramarr\nMemoryDevices=2\nMaxCapacityEx=33554432\n",
       4, "32 GB"},
      {"a later array without maximum keeps it",
       "@@ramarr\nMemoryDevices=2\nMaxCapacityEx=16777216\n@@ramarr\nMemoryDevices=1\n", 3,
       "16 GB"},
      {"negative maximum", "@@ramarr\nMemoryDevices=1\nMaxCapacityEx=-5\n", 1, ""},
      {"slots saturate", "@@ramarr\nMemoryDevices=2147483647\n@@ramarr\nMemoryDevices=2147483647\n",
       2147483647, ""},
      {"no arrays", "@@ram\nCapacity=8589934592\n", 0, ""},
  };
  for (const auto& c : cases) {
    const Audit a = processorMemory(c.protocol);
    EXPECT_EQ(a.RAMSlots, c.slots) << c.name;
    EXPECT_EQ(a.ramMaxText(), c.max) << c.name;
  }
}

TEST(StorageSection, DiskClassification) {
  struct Case {
    const char* name;
    std::string_view protocol;
    std::string want;
  } cases[] = {
      {"NVMe by bus type",
       "@@pdisk\nDeviceId=0\nMediaType=4\nBusType=17\nHealthStatus=0\n"
       "@@disk\nIndex=0\nModel=WD Blue SN570\nSize=500107862016\nInterfaceType=SCSI\n"
       "SerialNumber=E823_8FA6\nStatus=OK\n",
       "WD Blue SN570|SSD (NVMe)|500 GB|NVMe|Healthy|E823_8FA6|ok|ssd"},
      {"USB disk that is an SSD",
       "@@pdisk\nDeviceId=1\nMediaType=4\n@@disk\nIndex=1\nModel=X\n"
       "InterfaceType=USB\nStatus=OK\n",
       "X|SSD|-|USB|OK||ok|ssd"},
      {"USB disk with media type 0 stays removable",
       "@@pdisk\nDeviceId=1\nMediaType=0\n@@disk\nIndex=1\nModel=SanDisk Cruzer SSD\n"
       "InterfaceType=USB\nStatus=OK\n",
       "SanDisk Cruzer SSD|USB / Removable|-|USB|OK||ok|-"},
      {"removable media type, any case", "@@disk\nModel=Card Reader\nMediaType=REMOVABLE Media\n",
       "Card Reader|USB / Removable|-||OK||ok|-"},
      {"interface compared exactly", "@@disk\nModel=Stick\nInterfaceType=usb\n",
       "Stick|Not detected|-|usb|OK||ok|-"},
      {"HDD with SSD in the model",
       "@@pdisk\nDeviceId=0\nMediaType=3\n@@disk\nIndex=0\nModel=KINGSTON SSDNOW 240G\n",
       "KINGSTON SSDNOW 240G|SSD|-||OK||ok|ssd"},
      {"HDD with NVMe in the model",
       "@@pdisk\nDeviceId=0\nMediaType=3\n@@disk\nIndex=0\nModel=Generic NVMe Disk\n"
       "InterfaceType=SCSI\n",
       "Generic NVMe Disk|SSD (NVMe)|-|SCSI|OK||ok|ssd"},
      {"HDD with only Solid in the model",
       "@@pdisk\nDeviceId=0\nMediaType=3\n@@disk\nIndex=0\nModel=Solid Drive 1TB\n",
       "Solid Drive 1TB|HDD|-||OK||ok|-"},
      {"Solid in the model without a physical-disk record", "@@disk\nModel=Solid Drive 1TB\n",
       "Solid Drive 1TB|SSD|-||OK||ok|ssd"},
      {"storage-class memory keeps its type",
       "@@pdisk\nDeviceId=0\nMediaType=5\n@@disk\nIndex=0\nModel=Optane SSD\n",
       "Optane SSD|SCM|-||OK||ok|-"},
      {"not detected", "@@disk\nIndex=0\nModel=ST1000DM010-2EP102\nSize=1000204886016\n",
       "ST1000DM010-2EP102|Not detected|1.0 TB||OK||ok|-"},
      {"spindle 0 with unspecified media type",
       "@@pdisk\nDeviceId=0\nMediaType=0\nSpindleSpeed=0\n@@disk\nIndex=0\nModel=M\n",
       "M|SSD|-||OK||ok|ssd"},
      {"spindle 0 leaves a USB disk removable",
       "@@pdisk\nDeviceId=0\nMediaType=0\nSpindleSpeed=0\n@@disk\nIndex=0\nModel=M\n"
       "InterfaceType=USB\n",
       "M|USB / Removable|-|USB|OK||ok|-"},
      {"unknown spindle speed", "@@pdisk\nDeviceId=0\nSpindleSpeed=4294967295\n@@disk\nIndex=0\n",
       "|Not detected|-||OK||ok|-"},
      {"index compared as text", "@@pdisk\nDeviceId=01\nMediaType=4\n@@disk\nIndex=1\nModel=M\n",
       "M|Not detected|-||OK||ok|-"},
      {"later physical-disk record wins",
       "@@pdisk\nDeviceId=0\nMediaType=3\n@@pdisk\nDeviceId=0\nMediaType=4\n"
       "@@disk\nIndex=0\nModel=M\n",
       "M|SSD|-||OK||ok|ssd"},
      {"model words need no upper case", "@@disk\nModel=samsung ssd 870\n",
       "samsung ssd 870|SSD|-||OK||ok|ssd"},
      {"fully empty record", "@@disk\n", "|Not detected|-||OK||ok|-"},
  };
  for (const auto& c : cases) {
    const Audit a = storage(c.protocol);
    ASSERT_EQ(a.Disks.size(), 1u) << c.name;
    EXPECT_EQ(show(a.Disks[0]), c.want) << c.name;
  }
}

TEST(StorageSection, DiskHealth) {
  struct Case {
    const char* name;
    std::string_view status, healthStatus;  // healthStatus "none": no physical-disk record
    std::string health;
    bool bad;
  } cases[] = {
      {"empty status", "", "none", "OK", false},
      {"status OK", "OK", "none", "OK", false},
      {"physical disk healthy", "OK", "0", "Healthy", false},
      {"physical disk warning", "OK", "1", "Warning", true},
      {"physical disk unhealthy", "OK", "2", "Unhealthy", true},
      {"physical disk overrides a failure word", "Pred Fail", "0", "Healthy", false},
      {"unknown physical-disk health keeps the status", "OK", "5", "OK", false},
      {"unknown physical-disk health, empty status", "", "5", "OK", false},
      {"failure word", "Pred Fail", "none", "Pred Fail", true},
      {"degraded", "Degraded", "none", "Degraded", true},
      {"failure word kept under unknown health", "Error", "5", "Error", true},
      {"accepted words compare exactly", "ok", "none", "ok", true},
  };
  for (const auto& c : cases) {
    std::string protocol = "@@disk\nIndex=0\nModel=SSD\nStatus=" + std::string(c.status) + "\n";
    if (c.healthStatus != "none") {
      protocol += "@@pdisk\nDeviceId=0\nHealthStatus=" + std::string(c.healthStatus) + "\n";
    }
    const Audit a = storage(protocol);
    ASSERT_EQ(a.Disks.size(), 1u) << c.name;
    EXPECT_EQ(a.Disks[0].Health, c.health) << c.name;
    EXPECT_EQ(a.Disks[0].Bad, c.bad) << c.name;
  }
}

TEST(StorageSection, DisksKeepCollectorOrder) {
  const Audit a = storage(
      "@@disk\nIndex=1\nModel=B\nInterfaceType=USB\n@@disk\nIndex=0\nModel=A SSD\n"
      "SerialNumber=  S3Z9NB0K  \n");
  ASSERT_EQ(a.Disks.size(), 2u);
  EXPECT_EQ(show(a.Disks[0]), "B|USB / Removable|-|USB|OK||ok|-");
  EXPECT_EQ(show(a.Disks[1]), "A SSD|SSD|-||OK|S3Z9NB0K|ok|ssd");
}

TEST(StorageSection, VolumesFilledUnsorted) {
  const Audit a = storage(
      "@@vol\nDeviceID=D:\nVolumeName=Data\nFileSystem=NTFS\nSize=1000202039296\n"
      "FreeSpace=123456789\n@@vol\nDeviceID=C:\nSize=x\n");
  ASSERT_EQ(a.Volumes.size(), 2u);
  EXPECT_EQ(a.Volumes[0].Drive, "D:");
  EXPECT_EQ(a.Volumes[0].Label, "Data");
  EXPECT_EQ(a.Volumes[0].FS, "NTFS");
  EXPECT_EQ(a.Volumes[0].Size, 1000202039296.0);
  EXPECT_EQ(a.Volumes[0].Free, 123456789.0);
  EXPECT_EQ(a.Volumes[1].Drive, "C:");
  EXPECT_EQ(a.Volumes[1].Size, 0);
  EXPECT_EQ(a.Volumes[1].Free, 0);
}

TEST(StorageSection, NoSections) {
  const Audit a = storage("");
  EXPECT_TRUE(a.Disks.empty());
  EXPECT_TRUE(a.Volumes.empty());
}

}  // namespace
}  // namespace kestrane
