#include "collector_gen.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kestrane::bench {

namespace {

// splitmix64: fixed by its definition, unlike the standard library's distributions, so the
// bytes never change with the compiler.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}

  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  size_t below(size_t n) { return static_cast<size_t>(next() % n); }

  template <typename T, size_t N>
  const T& pick(const std::array<T, N>& list) {
    return list[below(N)];
  }

 private:
  uint64_t state_;
};

constexpr std::array<std::string_view, 24> kVendors = {
    "Microsoft",  "Adobe",   "Corvell",     "Brightline",      "Tessaro",  "Harbor",
    "Quillnote",  "Nordvik", "Zürich Data", "Lumen Labs",      "Orvane",   "Kelvane",
    "Smith & Co", "Vantic",  "Østerberg",   "Rivet <Tools>",   "Palisade", "Marrow",
    "Château",    "Keldmar", "Foxglove",    "\"Quoted\" Soft", "Ikaros",   "日本ソフト"};

constexpr std::array<std::string_view, 24> kProducts = {
    "PDF Reader",        "Archiver",
    "VPN Client",        "Visual C++ Redistributable",
    "Runtime",           "Office Connector",
    "Backup Agent",      "Driver Package",
    "Update Assistant",  "Media Player",
    "Photo Editor",      "Remote Desktop",
    "SQL Native Client", "Print Manager",
    "Audio Console",     "Browser",
    "Security Suite",    "Notes",
    "Scanner Utility",   "Chipset Software",
    "Touchpad Driver",   "Telemetry Opt-Out",
    "Help Viewer",       "Bildbetrachter"};

constexpr std::array<std::string_view, 8> kSuffixes = {
    "", " (x64)", " (x86)", " - en-us", " - de-de", " 2022", " Redistributable", " Update"};

constexpr std::array<std::string_view, 16> kMoreWords = {
    "Components",   "Language Pack",     "Enterprise",     "Runtime Library",
    "for Windows",  "Shared Framework",  "Service Host",   "Integration",
    "Plug-in",      "Extensions",        "Français",       "Deutsch",
    "Professional", "Tools & Utilities", "Client Edition", "Compatibility Layer"};

constexpr std::array<std::string_view, 6> kCompanyForms = {" Corporation", " GmbH", " Ltd.",
                                                           " Inc.",        " AB",   ""};

void line(std::string& out, std::string_view name, std::string_view value) {
  out += name;
  out += '=';
  out += value;
  out += "\r\n";
}

void header(std::string& out, std::string_view tag) {
  out += "@@";
  out += tag;
  out += "\r\n";
}

std::string number(uint64_t n) { return std::to_string(n); }

void identity(std::string& out) {
  header(out, "step=Computer");
  header(out, "cs");
  line(out, "Name", "HALDEN-PC114");
  line(out, "Manufacturer", "Corvell Systems");
  line(out, "Model", "Tower 7 G2");
  line(out, "SystemFamily", "Tower");
  line(out, "Domain", "halden.local");
  line(out, "Workgroup", "");
  line(out, "PartOfDomain", "True");
  line(out, "TotalPhysicalMemory", "34271535104");
  line(out, "SystemType", "x64-based PC");
  line(out, "UserName", "HALDEN\\mbrandt");
  line(out, "PCSystemType", "1");
  header(out, "bios");
  line(out, "Manufacturer", "Corvell Systems");
  line(out, "SMBIOSBIOSVersion", "2.3.1");
  line(out, "SerialNumber", "CVL9T2X8P1");
  line(out, "ReleaseDate", "20230905000000.000000+000");
  header(out, "board");
  line(out, "Manufacturer", "Corvell Systems");
  line(out, "Product", "0MV7R1");
  line(out, "SerialNumber", "/CVL9T2X8P1/CN7620339R0045/");
  header(out, "enc");
  line(out, "ChassisTypes", "3");
  line(out, "SerialNumber", "CVL9T2X8P1");
  line(out, "SMBIOSAssetTag", "HC-0114");
  header(out, "os");
  line(out, "Caption", "Microsoft Windows 10 Pro");
  line(out, "Version", "10.0.19045");
  line(out, "BuildNumber", "19045");
  line(out, "OSArchitecture", "64-bit");
  line(out, "InstallDate", "20210412093012.000000+120");
  line(out, "LastBootUpTime", "20240521081944.500000+120");
  line(out, "LocalDateTime", "20240523101530.125000+120");
  line(out, "RegisteredUser", "Halden IT");
  line(out, "Organization", "Halden & Co");
  line(out, "SerialNumber", "00330-80000-00000-AA412");
  line(out, "CSDVersion", "");
  header(out, "winreg");
  line(out, "ProductName", "Windows 10 Pro");
  line(out, "EditionID", "Professional");
  line(out, "DisplayVersion", "22H2");
  line(out, "ReleaseId", "2009");
  line(out, "CurrentBuild", "19045");
  line(out, "UBR", "4412");
}

void processorMemory(std::string& out, int modules) {
  header(out, "step=Processor and memory");
  header(out, "cpu");
  line(out, "Name", "Vantic(R) Core(TM) V7-10700 CPU @ 2.90GHz");
  line(out, "Manufacturer", "VanticSilicon");
  line(out, "NumberOfCores", "8");
  line(out, "NumberOfLogicalProcessors", "16");
  line(out, "MaxClockSpeed", "2904");
  line(out, "SocketDesignation", "LGA1200");
  for (int i = 0; i < modules; ++i) {
    header(out, "ram");
    line(out, "Capacity", "8589934592");
    line(out, "Speed", "2933");
    line(out, "ConfiguredClockSpeed", "2933");
    line(out, "Manufacturer", "Keldmar");
    line(out, "PartNumber", "KM8D4U29B1-XC");
    line(out, "SerialNumber", "4B1E20" + number(10 + i));
    line(out, "DeviceLocator", "DIMM" + number(i + 1));
    line(out, "SMBIOSMemoryType", "26");
    line(out, "MemoryType", "0");
    line(out, "FormFactor", "8");
  }
  header(out, "ramarr");
  line(out, "MemoryDevices", number(modules));
  line(out, "MaxCapacity", "134217728");
  line(out, "MaxCapacityEx", "134217728");
  line(out, "Use", "3");
}

void storage(std::string& out, int disks) {
  header(out, "step=Disks");
  for (int i = 0; i < disks; ++i) {
    const bool ssd = i % 2 == 0;
    header(out, "disk");
    line(out, "Index", number(i));
    line(out, "Model", ssd ? "Orvane NV3 512GB" : "Marrow DT01 2TB");
    line(out, "Size", ssd ? "512105932800" : "2000396321280");
    line(out, "InterfaceType", ssd ? "SCSI" : "IDE");
    line(out, "MediaType", "Fixed hard disk media");
    line(out, "SerialNumber", "0025_3851_A1B2_C3D" + number(i) + ".");
    line(out, "Status", "OK");
    line(out, "FirmwareRevision", "3B2QGXA7");
  }
  for (int i = 0; i < disks; ++i) {
    const bool ssd = i % 2 == 0;
    header(out, "pdisk");
    line(out, "DeviceId", number(i));
    line(out, "FriendlyName", ssd ? "Orvane NV3 512GB" : "Marrow DT01 2TB");
    line(out, "MediaType", ssd ? "4" : "3");
    line(out, "BusType", ssd ? "17" : "11");
    line(out, "HealthStatus", "0");
    line(out, "Size", ssd ? "512110190592" : "2000398934016");
    line(out, "SpindleSpeed", ssd ? "0" : "7200");
  }
  for (int i = 0; i < disks; ++i) {
    header(out, "vol");
    line(out, "DeviceID", std::string(1, static_cast<char>('C' + i)) + ":");
    line(out, "VolumeName", i == 0 ? "Windows" : "Data " + number(i));
    line(out, "FileSystem", "NTFS");
    line(out, "Size", "511000000000");
    line(out, "FreeSpace", i == 0 ? "31000000000" : "298000000000");
    line(out, "DriveType", "3");
  }
}

void displayNetwork(std::string& out) {
  header(out, "step=Display and network");
  header(out, "gpu");
  line(out, "Name", "Vantic UHD Graphics 630");
  line(out, "AdapterRAM", "1073741824");
  line(out, "DriverVersion", "31.0.101.2115");
  line(out, "CurrentHorizontalResolution", "2560");
  line(out, "CurrentVerticalResolution", "1440");
  for (int i = 0; i < 2; ++i) {
    header(out, "mon");
    line(out, "Name", "QTX270Q" + number(i));
    line(out, "Maker", "QTX");
    line(out, "Serial", "QX7" + number(41200 + i));
  }
  header(out, "net");
  line(out, "Description", "Kelvane Ethernet Connection I219-LM");
  line(out, "MACAddress", "3C:58:C2:4E:91:0B");
  line(out, "IPAddress", "10.20.4.114, fe80::8d1c:2f4a:77b0:1e2a");
  line(out, "DefaultIPGateway", "10.20.4.1");
  line(out, "DNSServerSearchOrder", "10.20.4.10, 10.20.4.11");
  line(out, "DHCPEnabled", "True");
  header(out, "net");
  line(out, "Description", "Hyper-V Virtual Ethernet Adapter");
  line(out, "MACAddress", "00:15:5D:01:7A:02");
  line(out, "IPAddress", "172.28.112.1, fe80::5c1:9a2b:3c4d:5e6f");
  line(out, "DefaultIPGateway", "");
  line(out, "DNSServerSearchOrder", "");
  line(out, "DHCPEnabled", "False");
}

void securityUpdates(std::string& out, int updates) {
  header(out, "step=Security and battery");
  header(out, "av");
  line(out, "displayName", "Windows Defender");
  line(out, "productState", "397568");
  header(out, "av");
  line(out, "displayName", "Palisade Endpoint <Security>");
  line(out, "productState", "266240");
  // A desktop: no battery, and the battery queries fail the way they do on one.
  header(out, "ERR=batfull");
  header(out, "ERR=batdesign");
  // Oldest first, some weeks apart, the last one a few days before the audit.
  for (int i = 0; i < updates; ++i) {
    const int back = (updates - 1 - i) * 9 + 9;  // days before 2024-05-23
    int year = 2024, month = 5, day = 23 - back;
    constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    while (day < 1) {
      if (--month == 0) month = 12, --year;
      const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
      day += kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    }
    header(out, "hotfix");
    line(out, "HotFixID", "KB50" + number(10000 + i * 137));
    line(out, "InstalledOn", number(month) + "/" + number(day) + "/" + number(year));
  }
}

void licences(std::string& out) {
  header(out, "step=Windows and Office licence");
  header(out, "lic");
  line(out, "Name", "Windows(R), Professional edition");
  line(out, "Description", "Windows(R) Operating System, OEM_DM channel");
  line(out, "LicenseStatus", "1");
  line(out, "PartialProductKey", "3V66T");
  line(out, "ApplicationID", "55c92734-d682-4d71-983e-d6ec3f16059f");
  line(out, "ProductKeyChannel", "OEM:DM");
  header(out, "lic");
  line(out, "Name", "Office 21, Office21ProPlus2021VL_MAK_AE edition");
  line(out, "Description", "Office 21, VOLUME_MAK channel");
  line(out, "LicenseStatus", "1");
  line(out, "PartialProductKey", "7RQ4M");
  line(out, "ApplicationID", "0ff1ce15-a989-479d-af46-f275c6370663");
  line(out, "ProductKeyChannel", "Volume:MAK");
  header(out, "oa3");
  line(out, "Key", "N7QKD-2VRJ3-XT8HC-6WM4B-QF9YP");
  line(out, "Desc", "[4.0] Professional OEM:DM");
  line(out, "Version", "10.0.19041.3996");
  header(out, "dpid");
  std::string bytes;
  Random random(7);
  for (int i = 0; i < 164; ++i) {
    if (i) bytes += ',';
    bytes += number(random.below(256));
  }
  line(out, "Bytes", bytes);
  header(out, "c2r");
  line(out, "ProductReleaseIds", "ProPlus2021Volume");
  line(out, "Platform", "x64");
  line(out, "VersionToReport", "16.0.14332.20706");
  line(out, "UpdateChannel", "http://officecdn.microsoft.com/pr/5030841d-c919-4594-8d2d");
  line(out, "CDNBaseUrl", "http://officecdn.microsoft.com/pr/5030841d-c919-4594-8d2d");
}

std::string installDate(Random& random) {
  const size_t kind = random.below(20);
  const std::string y = number(2015 + random.below(10));
  std::string m = number(1 + random.below(12));
  std::string d = number(1 + random.below(28));
  if (m.size() == 1) m = "0" + m;
  if (d.size() == 1) d = "0" + d;
  if (kind < 2) return "";
  if (kind == 2) return d + "/" + m + "/" + y;  // some installers write their own format
  return y + m + d;
}

// One program record; the name and publisher take more words while the record is shorter
// than want bytes.
std::string program(Random& random, size_t want) {
  std::string name(random.pick(kVendors));
  name += ' ';
  name += random.pick(kProducts);
  name += random.pick(kSuffixes);
  const std::string version = number(1 + random.below(30)) + "." + number(random.below(10)) + "." +
                              number(random.below(5000));
  std::string publisher(random.pick(kVendors));
  publisher += random.pick(kCompanyForms);
  const std::string date = installDate(random);

  // Name=, Version=, Publisher=, InstallDate= and five CRLFs around the header.
  constexpr size_t kFraming = 4 + 2 + 12 + 15 + 10 + 12 + 10;
  bool toName = true;
  while (kFraming + name.size() + version.size() + publisher.size() + date.size() < want) {
    std::string& grow = toName ? name : publisher;
    grow += ' ';
    grow += random.pick(kMoreWords);
    toName = !toName;
  }

  std::string out;
  header(out, "sw");
  line(out, "DisplayName", name);
  line(out, "DisplayVersion", version);
  line(out, "Publisher", publisher);
  line(out, "InstallDate", date);
  return out;
}

}  // namespace

CollectorShape realisticShape() {
  return {.programs = 400, .updates = 150, .disks = 2, .modules = 4, .targetBytes = 400 * 1024};
}

CollectorShape largeShape() {
  return {
      .programs = 50000, .updates = 150, .disks = 2, .modules = 4, .targetBytes = 20 * 1024 * 1024};
}

CollectorShape naturalShape() {
  CollectorShape shape = realisticShape();
  shape.targetBytes = 0;
  return shape;
}

std::string collectorOutput(const CollectorShape& shape) {
  std::string out;
  out.reserve(shape.targetBytes + 64 * 1024);
  identity(out);
  processorMemory(out, shape.modules);
  storage(out, shape.disks);
  displayNetwork(out);
  securityUpdates(out, shape.updates);
  licences(out);
  header(out, "step=Installed software");

  constexpr std::string_view kEnd = "@@end\r\n";
  const size_t fixed = out.size() + kEnd.size();
  const size_t programs = static_cast<size_t>(shape.programs);
  Random random(2024);
  std::string previous;
  for (size_t i = 0; i < programs; ++i) {
    // Aim each record at its share of what is left, so that the total lands on target.
    size_t want = 0;
    if (shape.targetBytes > fixed && programs > 0) {
      const size_t end = fixed - kEnd.size() + (shape.targetBytes - fixed) * (i + 1) / programs;
      want = end > out.size() ? end - out.size() : 0;
    }
    // One in thirty is listed twice, as 32- and 64-bit uninstall keys often do.
    std::string record = (i > 0 && random.below(30) == 0) ? previous : program(random, want);
    out += record;
    previous = std::move(record);
  }
  out += kEnd;
  return out;
}

}  // namespace kestrane::bench
