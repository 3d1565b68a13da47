#include "report/inventory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "assess/build.h"
#include "audit/audit.h"
#include "audit/values.h"
#include "base/maker.h"
#include "report/golden_audit.h"
#include "report/hostile_audit.h"
#include "test_support.h"

namespace kestrane {
namespace {

using nlohmann::json;

// What GLPI's inventory.schema.json admits in the parts this file writes, with each key's type:
// a key not in this table is one the schema refuses. Copied by hand from the schema's properties
// as it stands in glpi-project/inventory_format (its "version" 0.1, JSON Schema draft-07, every
// object closed with additionalProperties false; read at commit 37c1708f8d5b), the keys the
// exporter does not write included, so that a key moved to the wrong part shows too. The forms of
// dates are the schema's own patterns ("datetime", "date", "dateordatetime"), as are those of the
// few texts it holds to a pattern or to the "ipv4" format.
enum class Kind { kText, kInteger, kFlag, kDateTime, kDate, kDateOrDateTime, kIPv4, kTexts };

using Keys = std::map<std::string, Kind>;

const std::map<std::string, Keys>& schemaKeys() {
  using K = Kind;
  static const std::map<std::string, Keys> kTable = {
      {"hardware",
       {{"chassis_type", K::kText},
        {"datelastloggeduser", K::kText},
        {"defaultgateway", K::kText},
        {"dns", K::kText},
        {"lastloggeduser", K::kText},
        {"memory", K::kInteger},
        {"name", K::kText},
        {"swap", K::kInteger},
        {"uuid", K::kText},
        {"vmsystem", K::kText},
        {"workgroup", K::kText},
        {"type", K::kText},
        {"description", K::kText},
        {"winprodid", K::kText},
        {"winowner", K::kText},
        {"winprodkey", K::kText},
        {"wincompany", K::kText},
        {"winlang", K::kText}}},
      {"bios",
       {{"assettag", K::kText},
        {"bdate", K::kDateOrDateTime},
        {"bmanufacturer", K::kText},
        {"bversion", K::kText},
        {"mmanufacturer", K::kText},
        {"mmodel", K::kText},
        {"msn", K::kText},
        {"skunumber", K::kText},
        {"smanufacturer", K::kText},
        {"smodel", K::kText},
        {"ssn", K::kText},
        {"biosserial", K::kText},
        {"enclosureserial", K::kText},
        {"secure_boot", K::kText}}},
      {"operatingsystem",
       {{"arch", K::kText},
        {"boot_time", K::kDateTime},
        {"dns_domain", K::kText},
        {"fqdn", K::kText},
        {"full_name", K::kText},
        {"hostid", K::kText},
        {"install_date", K::kDateOrDateTime},
        {"kernel_name", K::kText},
        {"kernel_version", K::kText},
        {"name", K::kText},
        {"ssh_key", K::kText},
        {"service_pack", K::kText},
        {"version", K::kText}}},
      {"cpus",
       {{"arch", K::kText},
        {"core", K::kInteger},
        {"corecount", K::kInteger},
        {"description", K::kText},
        {"external_clock", K::kInteger},
        {"familyname", K::kText},
        {"familynumber", K::kText},
        {"id", K::kText},
        {"manufacturer", K::kText},
        {"model", K::kText},
        {"name", K::kText},
        {"serial", K::kText},
        {"speed", K::kInteger},
        {"stepping", K::kInteger},
        {"thread", K::kInteger},
        {"cache", K::kText}}},
      {"memories",
       {{"capacity", K::kInteger},
        {"caption", K::kText},
        {"description", K::kText},
        {"manufacturer", K::kText},
        {"memorycorrection", K::kText},
        {"numslots", K::kInteger},
        {"serialnumber", K::kText},
        {"model", K::kText},
        {"speed", K::kText},
        {"type", K::kText},
        {"formfactor", K::kText},
        {"purpose", K::kText},
        {"removable", K::kText}}},
      {"storages",
       {{"description", K::kText},
        {"disksize", K::kInteger},
        {"firmware", K::kText},
        {"interface", K::kText},
        {"manufacturer", K::kText},
        {"model", K::kText},
        {"name", K::kText},
        {"scsi_coid", K::kText},
        {"scsi_lun", K::kText},
        {"scsi_unid", K::kText},
        {"scsi_chid", K::kText},
        {"serial", K::kText},
        {"type", K::kText},
        {"wwn", K::kText},
        {"encrypt_name", K::kText},
        {"encrypt_algo", K::kText},
        {"encrypt_status", K::kText},
        {"encrypt_type", K::kText}}},
      {"drives",
       {{"description", K::kText},
        {"letter", K::kText},
        {"systemdrive", K::kFlag},
        {"filesystem", K::kText},
        {"free", K::kInteger},
        {"serial", K::kText},
        {"total", K::kInteger},
        {"type", K::kText},
        {"volumn", K::kText},
        {"createdate", K::kText},
        {"label", K::kText},
        {"encrypt_name", K::kText},
        {"encrypt_algo", K::kText},
        {"encrypt_status", K::kText},
        {"encrypt_type", K::kText}}},
      {"networks",
       {{"description", K::kText}, {"management", K::kFlag}, {"ipaddress", K::kIPv4},
        {"ipaddress6", K::kText},  {"ipdhcp", K::kText},     {"ipgateway", K::kText},
        {"ipmask", K::kText},      {"ipmask6", K::kText},    {"ipsubnet", K::kText},
        {"ipsubnet6", K::kText},   {"mac", K::kText},        {"pciid", K::kText},
        {"pnpdeviceid", K::kText}, {"speed", K::kText},      {"status", K::kText},
        {"type", K::kText},        {"virtualdev", K::kFlag}, {"manufacturer", K::kText},
        {"model", K::kText},       {"wwn", K::kText},        {"driver", K::kText},
        {"firmware", K::kText},    {"pcislot", K::kText},    {"mtu", K::kInteger},
        {"slaves", K::kText},      {"base", K::kText},       {"wifi_ssid", K::kText},
        {"wifi_bssid", K::kText},  {"wifi_mode", K::kText},  {"wifi_version", K::kText}}},
      {"videos",
       {{"name", K::kText},
        {"chipset", K::kText},
        {"memory", K::kInteger},
        {"resolution", K::kText},
        {"pcislot", K::kText}}},
      {"monitors",
       {{"base64", K::kText},
        {"caption", K::kText},
        {"description", K::kText},
        {"manufacturer", K::kText},
        {"serial", K::kText},
        {"altserial", K::kText},
        {"port", K::kInteger},
        {"uuencode", K::kText},
        {"name", K::kText},
        {"type", K::kText}}},
      {"batteries",
       {{"capacity", K::kInteger},
        {"real_capacity", K::kInteger},
        {"date", K::kDate},
        {"chemistry", K::kText},
        {"manufacturer", K::kText},
        {"name", K::kText},
        {"serial", K::kText},
        {"voltage", K::kInteger}}},
      {"antivirus",
       {{"company", K::kText},
        {"enabled", K::kFlag},
        {"guid", K::kText},
        {"name", K::kText},
        {"uptodate", K::kFlag},
        {"version", K::kText},
        {"expiration", K::kDate},
        {"base_creation", K::kText},
        {"base_version", K::kText}}},
      {"firewalls",
       {{"description", K::kText},
        {"ipaddress", K::kIPv4},
        {"ipaddress6", K::kText},
        {"profile", K::kText},
        {"status", K::kText}}},
      {"softwares",
       {{"arch", K::kText},
        {"comments", K::kText},
        {"filesize", K::kInteger},
        {"from", K::kText},
        {"guid", K::kText},
        {"install_date", K::kDateOrDateTime},
        {"name", K::kText},
        {"publisher", K::kText},
        {"system_category", K::kText},
        {"uninstall_string", K::kText},
        {"url_info_about", K::kText},
        {"version", K::kText},
        {"folder", K::kText},
        {"helplink", K::kText},
        {"no_remove", K::kFlag},
        {"release_type", K::kText},
        {"version_minor", K::kText},
        {"version_major", K::kText},
        {"username", K::kText},
        {"userid", K::kText}}},
      {"licenseinfos",
       {{"name", K::kText},
        {"fullname", K::kText},
        {"key", K::kText},
        {"components", K::kText},
        {"trial", K::kFlag},
        {"update", K::kText},
        {"activation_date", K::kDateTime},
        {"productid", K::kText}}},
      {"users", {{"domain", K::kText}, {"login", K::kText}}},
      {"local_groups", {{"id", K::kText}, {"members", K::kTexts}, {"name", K::kText}}},
  };
  return kTable;
}

// The texts the schema holds to a pattern, "part/key": any other value is refused.
const std::map<std::string, std::regex>& schemaPatterns() {
  static const std::map<std::string, std::regex> kTable = {
      {"bios/secure_boot", std::regex("enabled|disabled|unsupported")},
      {"cpus/arch", std::regex("mips|mips64|alpha|sparc|sparc64|m68k|i386|x86_64|powerpc|"
                               "powerpc64|arm.*|aarch64")},
      {"storages/interface", std::regex("SCSI|HDC|IDE|USB|1394|SATA|SAS|ATAPI")},
      {"networks/status", std::regex("up|down")},
      {"networks/type", std::regex("ethernet|wifi|infiniband|aggregate|alias|dialup|loopback|"
                                   "bridge|fibrechannel|bluetooth")},
  };
  return kTable;
}

// Keys that the schema requires in an element of a list, when there is one.
const std::map<std::string, std::vector<std::string>> kRequired = {
    {"networks", {"description"}},
    {"softwares", {"name"}},
    {"firewalls", {"status"}},
    {"local_groups", {"id", "name"}}};

// "where/key", a place in the file.
std::string below(const std::string& where, const std::string& key) {
  std::string path = where;
  path += '/';
  path += key;
  return path;
}

// Every problem the file has against the table, one line each: empty for a file GLPI takes.
std::string problems(const std::string& text) {
  std::string found;
  const auto fail = [&](const std::string& where, const std::string& what) {
    found += where + ": " + what + "\n";
  };
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    return std::string("not JSON: ") + e.what();
  }
  for (const auto& [key, value] : doc.items()) {
    if (key != "content" && key != "deviceid" && key != "itemtype") fail(key, "not in schema");
  }
  if (doc.value("itemtype", "") != "Computer") fail("itemtype", "not Computer");
  if (!doc["deviceid"].is_string()) fail("deviceid", "missing");
  json& content = doc["content"];
  if (!content["versionclient"].is_string()) fail("versionclient", "missing");
  // The schema's "datetime", "date" and "dateordatetime", and the "ipv4" format as validators
  // take it: four numbers up to 255 without leading zeros.
  static const std::map<Kind, std::regex> kForms = {
      {Kind::kDateTime,
       std::regex(R"(\d{4}-\d{2}-\d{2}[ |T]\d{2}:\d{2}:\d{2}(Z|[+|-]\d{2}:\d{2}:\d{2})?)")},
      {Kind::kDate, std::regex(R"(\d{4}-\d{2}-\d{2})")},
      {Kind::kDateOrDateTime,
       std::regex(R"(\d{4}-\d{2}-\d{2}([ |T]\d{2}:\d{2}:\d{2}(Z|[+|-]\d{2}:\d{2}:\d{2})?)?)")},
      {Kind::kIPv4,
       std::regex(R"(((25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)\.){3}(25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d))")},
  };
  const auto matches = [](const json& value, const std::regex& form) {
    return value.is_string() && std::regex_match(value.get<std::string>(), form);
  };
  const auto check = [&](const std::string& where, const std::string& part, const Keys& keys,
                         const json& object) {
    if (!object.is_object()) return fail(where, "not an object");
    if (object.empty()) fail(where, "empty");
    for (const auto& [key, value] : object.items()) {
      const auto it = keys.find(key);
      if (it == keys.end()) {
        fail(below(where, key), "not in schema");
        continue;
      }
      const Kind kind = it->second;
      const auto form = kForms.find(kind);
      bool ok = kind == Kind::kInteger ? value.is_number_integer()
                : kind == Kind::kFlag  ? value.is_boolean()
                : kind == Kind::kTexts
                    ? value.is_array() && std::all_of(value.begin(), value.end(),
                                                      [](const json& e) { return e.is_string(); })
                : form != kForms.end() ? matches(value, form->second)
                                       : value.is_string();
      const auto pattern = schemaPatterns().find(below(part, key));
      if (ok && pattern != schemaPatterns().end()) ok = matches(value, pattern->second);
      if (!ok) fail(below(where, key), "wrong type or form: " + value.dump());
    }
  };
  for (const auto& [part, value] : content.items()) {
    if (part == "versionclient") continue;
    const auto keys = schemaKeys().find(part);
    if (keys == schemaKeys().end()) {
      fail(part, "not in schema");
    } else if (value.is_array()) {
      if (value.empty()) fail(part, "empty list");
      for (size_t i = 0; i < value.size(); ++i) {
        const std::string where = below(part, std::to_string(i));
        check(where, part, keys->second, value[i]);
        const auto required = kRequired.find(part);
        if (required == kRequired.end()) continue;
        for (const std::string& key : required->second) {
          if (!value[i].contains(key)) fail(below(where, key), "required, missing");
        }
      }
    } else {
      check(part, part, keys->second, value);
    }
  }
  return found;
}

// A product key of five groups of five: only the last group may be visible.
std::string visibleKeys(const std::string& text) {
  static const std::regex kKey(R"([A-Za-z0-9]{5}(-[A-Za-z0-9]{5}){4})");
  std::string found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kKey); it != std::sregex_iterator();
       ++it) {
    if (!it->str().starts_with("XXXXX-XXXXX-XXXXX-XXXXX-")) found += it->str() + " ";
  }
  return found;
}

const char* const kMachines[] = {"collector-output.txt", "collector-office-desktop.txt",
                                 "collector-risky-desktop.txt", "collector-os-only.txt"};

TEST(Inventory, RecordedMachinesMatchTheSchema) {
  for (const char* machine : kMachines) {
    for (const bool fullKey : {false, true}) {
      Audit audit;
      audit.FullKey = fullKey;
      audit.Date = dmtf("20240523101530");
      BuildAudit(ParseOutput(test::readData(machine)), audit, audit.Date);
      const std::string text = inventoryText(audit);
      EXPECT_EQ(problems(text), "") << machine;
      EXPECT_EQ(visibleKeys(text), "") << machine << " full keys " << fullKey;
      for (const std::string* key : {&audit.InstalledKey, &audit.OEMKey}) {
        if (!key->empty()) {
          EXPECT_EQ(text.find(*key), std::string::npos) << machine << " " << *key;
        }
      }
    }
  }
}

// The recorded laptop in the schema's units: memory and drives in units of 2^20 bytes, disks in
// 10^6, dates in local time; and nothing the audit did not read.
TEST(Inventory, RecordedLaptopInTheSchemasUnits) {
  const Audit audit = test::goldenAudit(test::readData("collector-output.txt"));
  const json doc = json::parse(inventoryText(audit));
  const json& c = doc["content"];
  EXPECT_EQ(c["versionclient"], "Kestrane_v" + std::to_string(KESTRANE_VERSION_MAJOR) + "." +
                                    std::to_string(KESTRANE_VERSION_MINOR));
  EXPECT_EQ(c["hardware"]["memory"], std::llround(audit.RAMTotal / 1048576));
  ASSERT_FALSE(audit.Volumes.empty());
  EXPECT_EQ(c["drives"][0]["total"], std::llround(audit.Volumes[0].Size / 1048576));
  EXPECT_EQ(c["drives"][0]["free"], std::llround(audit.Volumes[0].Free / 1048576));
  ASSERT_FALSE(audit.Disks.empty());
  EXPECT_EQ(c["storages"][0]["disksize"], std::llround(audit.Disks[0].Bytes / 1e6));
  EXPECT_EQ(c["softwares"].size(), audit.Software.size());
  // The processor's whole count of threads, as in the schema's examples ("core": 2, "thread": 4),
  // not the threads per core its title speaks of.
  EXPECT_EQ(c["cpus"][0]["core"], 4);
  EXPECT_EQ(c["cpus"][0]["thread"], 8);
  EXPECT_EQ(
      c["operatingsystem"].dump(),
      R"({"arch":"64-bit","boot_time":"2024-05-21 08:19:44","full_name":"Windows 10 Pro",)"
      R"("install_date":"2022-06-08 14:35:12","kernel_version":"19045.4412","name":"Windows",)"
      R"("version":"22H2"})");
  // The firmware and the board each in their own keys, the release date as the schema's date.
  EXPECT_EQ(c["bios"].dump(),
            R"({"assettag":"HC-0042","bdate":"2023-03-14","bmanufacturer":"Corvell Systems",)"
            R"("bversion":"1.14.2","mmanufacturer":"Corvell Systems","mmodel":"0XK4T2",)"
            R"("smanufacturer":"Corvell Systems","smodel":"Lumen 14 G3","ssn":"CVL8K2M4Q7"})");
  EXPECT_TRUE(std::regex_match(doc["deviceid"].get<std::string>(),
                               std::regex(R"([A-Za-z0-9._-]+-2024-05-23-10-15-30)")))
      << doc["deviceid"];
}

// GLPI takes a computer's UUID for its identity: a placeholder many boards share would merge them
// into one asset, so only a real one is written.
TEST(Inventory, OnlyARealUuid) {
  const struct {
    const char* uuid;
    bool written;
  } cases[] = {
      {"4C4C4544-0038-4B10-8032-C7C04F4B3332", true},
      {"00000000-0000-0000-0000-000000000000", false},
      {"FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF", false},
      {"03000200-0400-0500-0006-000700080009", false},
      {"", false},
  };
  Audit audit = test::goldenAudit(test::readData("collector-output.txt"));
  for (const auto& c : cases) {
    audit.UUID = c.uuid;
    const json hardware = json::parse(inventoryText(audit))["content"]["hardware"];
    EXPECT_EQ(hardware.contains("uuid"), c.written) << c.uuid;
    if (c.written) {
      EXPECT_EQ(hardware["uuid"], c.uuid);
    }
  }
}

// The schema holds an adapter's address to its "ipv4" format, which GLPI checks: the record's
// address is only the first of its list with three dots, and a data file read back may hold any
// text there.
TEST(Inventory, OnlyAnIPv4AddressAsTheAddress) {
  const struct {
    const char* ip;
    bool written;
  } cases[] = {
      {"192.168.20.57", true},
      {"0.0.0.0", true},
      {"255.255.255.255", true},
      {"256.1.1.1", false},
      {"01.2.3.4", false},
      {"1.2.3", false},
      {"1.2.3.4.5", false},
      {"::ffff:1.2.3.4", false},
      {"1.2.3.4 ", false},
      {"1..3.4", false},
      {"", false},
  };
  Audit audit = test::goldenAudit(test::readData("collector-output.txt"));
  ASSERT_FALSE(audit.Adapters.empty());
  for (const auto& c : cases) {
    audit.Adapters[0].IP = c.ip;
    const json network = json::parse(inventoryText(audit))["content"]["networks"][0];
    EXPECT_EQ(network.contains("ipaddress"), c.written) << c.ip;
  }
}

// Characters a JSON writer must escape or keep whole, and bytes that are not UTF-8.
const char* const kHostileTexts[] = {
    "\"q\" \\ \\\" \t\x01\x1F\r\n }]},\"x\":[",
    "M\xC3\xBCller \xE2\x82\xAC \xE2\x80\xA8 \xF0\x9F\x96\xA5",
    "\xFF\xC3 cut \xE2\x82",
    "ABCDE-FGHIJ-KLMNO-PQRST-UVWXY",
    " ",
};

TEST(Inventory, HostileTextsStayInsideTheirStrings) {
  for (const char* h : kHostileTexts) {
    Audit audit = test::hostileAudit(h);
    audit.Date = dmtf("20240523101530");
    EXPECT_EQ(problems(inventoryText(audit)), "") << h;
  }
}

TEST(Inventory, NoProductKeyEvenWhenThePageShowsThemWhole) {
  Audit audit = test::goldenAudit(test::readData("collector-output.txt"));
  audit.FullKey = true;
  audit.InstalledKey = "BCDFG-HJKMP-QRTVW-XY234-6789B";
  audit.OEMKey = "YTMG3-N6DKC-DKB77-7M9GH-8HVX7 (OEM:DM)";
  audit.WinKey5 = "ABCDE-FGHIJ-KLMNO-PQRST-UVWXY";  // never a last group, so never written
  audit.OfficeLics.push_back({"Office", "Licensed", "Retail", "PQRST-UVWXY"});
  const std::string text = inventoryText(audit);
  EXPECT_EQ(visibleKeys(text), "");
  for (const char* part : {"BCDFG", "YTMG3", "ABCDE", "PQRST"}) {
    EXPECT_EQ(text.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace kestrane
