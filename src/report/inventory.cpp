#include "report/inventory.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audit/pc_identity.h"
#include "base/json_out.h"
#include "base/maker.h"
#include "base/text.h"
#include "base/zone.h"
#include "report/json.h"

// GLPI's native inventory format is fixed by inventory.schema.json in the glpi-project's
// inventory_format repository (JSON Schema draft-07; the schema's own "version" reads 0.1 through
// the project's 1.1 releases, which closed every object; the files were validated against it as
// it stands at commit 37c1708f8d5b), read together with the real files in its
// examples/computer_*.json. What this file relies on from it:
// - the top level requires "content" and "deviceid"; "itemtype" is one of "Computer", "Phone",
//   "NetworkEquipment", "Printer"; "content" requires "versionclient";
// - every object in it admits only the properties the schema lists (additionalProperties is
//   false), so nothing of Kestrane's own vocabulary may go in;
// - sizes are whole numbers of megabytes: memory and drive space in units of 2^20 bytes, as the
//   agents' files give them, disk capacities in units of 10^6 bytes, as disks are sold;
// - date-times are "YYYY-MM-DD HH:MM:SS" in local time, dates "YYYY-MM-DD" (the schema takes
//   either for an installation or firmware date, the examples give the firmware's as a date);
// - an adapter's "ipaddress" is held to the "ipv4" format, which GLPI checks;
// - the few items with required keys: a network needs its "description", a program its
//   "name", a firewall its "status", a local group its "id" and "name".

namespace kestrane {

namespace {

constexpr double kMebibyte = 1024.0 * 1024.0;
constexpr double kMegabyte = 1000.0 * 1000.0;

// The masked form of a product key whose last group alone is known; the page's own mask.
constexpr std::string_view kKeyMask = "XXXXX-XXXXX-XXXXX-XXXXX-";

// A size as a whole number of units; nothing for a size that is not known (0, negative, NaN)
// or too large for any disk.
std::optional<int64_t> wholeUnits(double bytes, double unit) {
  if (!(bytes > 0) || bytes >= 9.0e18) return std::nullopt;
  return static_cast<int64_t>(std::llround(bytes / unit));
}

// A drive's free space: zero is a full drive, not an unknown one, when its size is known.
std::optional<int64_t> freeUnits(const Volume& v) {
  if (!wholeUnits(v.Size, kMebibyte) || !(v.Free >= 0) || v.Free >= 9.0e18) return std::nullopt;
  return static_cast<int64_t>(std::llround(v.Free / kMebibyte));
}

std::optional<CivilTime> localCivil(DateTime time) {
  if (time.isZero()) return std::nullopt;
  const CivilTime t = instantToLocal(time.unixSeconds());
  // The formats have exactly four digits for the year.
  if (t.year < 1 || t.year > 9999) return std::nullopt;
  return t;
}

// "2024-05-23 10:15:30", the schema's date-time; or with other separators for the device id.
std::optional<std::string> localTime(DateTime time, char beforeTime = ' ', char inTime = ':') {
  const std::optional<CivilTime> t = localCivil(time);
  if (!t) return std::nullopt;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d%c%02d%c%02d%c%02d", t->year, t->month, t->day,
                beforeTime, t->hour, inTime, t->minute, inTime, t->second);
  return buf;
}

// "2023-03-14", the schema's date, as the page dates it: in local time.
std::optional<std::string> localDay(DateTime time) {
  std::optional<std::string> day = localTime(time);
  if (day) day->resize(10);
  return day;
}

// The agents' device id is the host name and the time of the first inventory,
// "name-2024-05-23-10-15-30". Here the name is the PC's identity, so that two audits of one PC
// share the start, cut down to letters, digits, dots and underscores with single hyphens between.
std::string deviceID(const Audit& audit) {
  std::string name;
  for (const char c : pcIdentity(audit)) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_';
    if (keep) {
      name += c;
    } else if (!name.empty() && name.back() != '-') {
      name += '-';
    }
  }
  while (!name.empty() && name.back() == '-') name.pop_back();
  if (name.empty()) name = "unknown";
  const std::optional<std::string> date = localTime(audit.Date, '-', '-');
  return date ? name + "-" + *date : name;
}

// An array that appears under its key only once its first element does.
class List {
 public:
  List(JsonOut& out, std::string_view key) : out_(out), key_(key) {}
  void open() {
    if (opened_) return;
    out_.key(key_);
    out_.begin('[');
    opened_ = true;
  }
  void close() {
    if (opened_) out_.end();
  }

 private:
  JsonOut& out_;
  std::string_view key_;
  bool opened_ = false;
};

// An object whose members are only the facts known: it appears (under its key, or as the next
// element of its list) only once the first of them is written.
class Part {
 public:
  Part(JsonOut& out, std::string_view key) : out_(out), key_(key) {}
  Part(JsonOut& out, List& list) : out_(out), list_(&list) {}

  template <class T>
  void put(std::string_view key, const T& value) {
    open();
    out_.field(key, value);
  }
  void text(std::string_view key, std::string_view value) {
    if (!value.empty()) put(key, value);
  }
  template <class T>
  void maybe(std::string_view key, const std::optional<T>& value) {
    if (value) put(key, *value);
  }
  void close() {
    if (opened_) out_.end();
  }

 private:
  void open() {
    if (opened_) return;
    if (list_) {
      list_->open();
    } else {
      out_.key(key_);
    }
    out_.begin('{');
    opened_ = true;
  }

  JsonOut& out_;
  std::string_view key_;
  List* list_ = nullptr;
  bool opened_ = false;
};

std::optional<int> positive(int n) { return n > 0 ? std::optional<int>(n) : std::nullopt; }

// A key's visible last group, only when it is one: five letters or digits. Anything longer
// could be a whole key and is never written.
std::optional<std::string> maskedKey(std::string_view last5) {
  if (last5.size() != 5) return std::nullopt;
  for (const char c : last5) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
      return std::nullopt;
    }
  }
  return std::string(kKeyMask) + std::string(last5);
}

// The text before the first of Kestrane's own suffixes that the audit joins onto a reading.
std::string_view before(std::string_view text, std::initializer_list<std::string_view> marks) {
  for (const std::string_view mark : marks) {
    const size_t at = text.find(mark);
    if (at != std::string_view::npos) text = text.substr(0, at);
  }
  return trimSpace(text);
}

void hardware(JsonOut& out, const Audit& a) {
  Part p(out, "hardware");
  p.text("name", a.Computer);
  // The agents put the domain, where the PC is in one, under the same key as a workgroup.
  p.text("workgroup", a.Domain);
  p.maybe("memory", wholeUnits(a.RAMTotal, kMebibyte));
  // GLPI matches a computer by its UUID among others: a placeholder shared by many boards would
  // make them one asset, so it is left out as unknown.
  if (!placeholderSerial(a.UUID)) p.text("uuid", a.UUID);
  p.text("chassis_type", a.Type);
  p.text("lastloggeduser", a.LoggedUser.substr(a.LoggedUser.find('\\') + 1));
  p.text("winowner", a.RegisteredTo);
  // The product id names the installation, not the key; it is no secret.
  p.text("winprodid", a.ProductID);
  p.close();
}

void bios(JsonOut& out, const Audit& a) {
  Part p(out, "bios");
  p.text("smanufacturer", a.Maker);
  p.text("smodel", a.Model);
  p.text("ssn", a.Serial);
  p.text("assettag", a.Asset);
  p.text("bmanufacturer", a.BIOSMaker);
  p.text("bversion", a.BIOSVersion);
  p.maybe("bdate", localDay(a.BIOSDate));
  p.text("mmanufacturer", a.BoardMaker);
  p.text("mmodel", a.BoardModel);
  p.close();
}

void operatingSystem(JsonOut& out, const Audit& a) {
  Part p(out, "operatingsystem");
  // The audit reads Windows only; the full product name is the agents' "full_name".
  if (!a.OSName.empty()) p.put("name", "Windows");
  p.text("full_name", a.OSName);
  p.text("version", a.WinRelease);
  // The record holds the build only inside OSVersion, "23H2 (build 22631.3447)".
  const std::string_view version = a.OSVersion;
  const size_t build = version.rfind("(build ");
  if (build != std::string_view::npos && version.ends_with(")")) {
    p.text("kernel_version", version.substr(build + 7, version.size() - build - 8));
  }
  p.text("arch", a.Arch);
  p.maybe("install_date", localTime(a.InstallTime));
  p.maybe("boot_time", localTime(a.BootTime));
  p.close();
}

void cpus(JsonOut& out, const Audit& a) {
  List list(out, "cpus");
  Part p(out, list);
  p.text("name", a.CPU);
  p.maybe("core", positive(a.CoreCount));
  // The schema's title calls "thread" threads per core, but its examples and GLPI's processor
  // record hold the processor's whole count ("core": 2, "thread": 4), as here.
  p.maybe("thread", positive(a.ThreadCount));
  p.close();
  list.close();
}

void memories(JsonOut& out, const Audit& a) {
  List list(out, "memories");
  for (const RAMStick& m : a.RAM) {
    Part p(out, list);
    p.text("caption", m.Slot);
    p.maybe("capacity", wholeUnits(m.Bytes, kMebibyte));
    p.text("type", m.Type);
    if (m.SpeedMHz > 0) p.put("speed", std::to_string(m.SpeedMHz));
    p.text("manufacturer", m.Maker);
    p.text("model", m.Part);
    p.close();
  }
  list.close();
}

// The interfaces the schema knows by name; any other (NVMe) is only described.
bool knownInterface(std::string_view iface) {
  for (const std::string_view known :
       {"SCSI", "HDC", "IDE", "USB", "1394", "SATA", "SAS", "ATAPI"}) {
    if (iface == known) return true;
  }
  return false;
}

void storages(JsonOut& out, const Audit& a) {
  List list(out, "storages");
  for (const Disk& d : a.Disks) {
    Part p(out, list);
    p.text("name", d.Name);
    p.text("model", d.Name);
    p.maybe("disksize", wholeUnits(d.Bytes, kMegabyte));
    if (knownInterface(d.Iface)) p.put("interface", d.Iface);
    p.text("description", d.Iface);
    p.text("type", d.Type);
    p.text("serial", d.Serial);
    p.close();
  }
  list.close();
}

void drives(JsonOut& out, const Audit& a) {
  List list(out, "drives");
  for (const Volume& v : a.Volumes) {
    Part p(out, list);
    p.text("letter", v.Drive);
    p.text("label", v.Label);
    p.text("filesystem", v.FS);
    p.maybe("total", wholeUnits(v.Size, kMebibyte));
    p.maybe("free", freeUnits(v));
    p.close();
  }
  list.close();
}

// A dotted IPv4 address as the schema's "ipv4" format takes it: four numbers from 0 to 255,
// without leading zeros. The record's address is only the first with three dots in it.
bool dottedIPv4(std::string_view text) {
  const std::vector<std::string_view> parts = splitAt(text, ".");
  if (parts.size() != 4) return false;
  for (const std::string_view part : parts) {
    if (part.empty() || part.size() > 3 || !allDigits(part) ||
        (part.size() > 1 && part[0] == '0') || std::stoi(std::string(part)) > 255) {
      return false;
    }
  }
  return true;
}

void networks(JsonOut& out, const Audit& a) {
  List list(out, "networks");
  for (const Adapter& n : a.Adapters) {
    // The description is the one key a network must have.
    if (n.Description.empty()) continue;
    Part p(out, list);
    p.put("description", n.Description);
    if (dottedIPv4(n.IP)) p.put("ipaddress", n.IP);
    p.text("mac", n.MAC);
    if (n.Gateway != "-") p.text("ipgateway", n.Gateway);
    p.close();
  }
  list.close();
}

// The record holds the graphics cards and the monitors only as the page's texts, each reading
// joined with "; ": a card as "<name> (<memory>) - <width> x <height>", a monitor as
// "<maker> <name> (S/N <serial>)".
void videos(JsonOut& out, const Audit& a) {
  List list(out, "videos");
  for (const std::string_view piece : splitAt(a.GPU, "; ")) {
    Part p(out, list);
    std::string_view name = piece;
    const size_t dash = name.rfind(" - ");
    if (dash != std::string_view::npos) {
      const std::string_view size = name.substr(dash + 3);
      const size_t by = size.find(" x ");
      if (by != std::string_view::npos && allDigits(size.substr(0, by)) &&
          allDigits(size.substr(by + 3))) {
        name = name.substr(0, dash);
        p.put("resolution",
              std::string(size.substr(0, by)) + "x" + std::string(size.substr(by + 3)));
      }
    }
    if (name.ends_with(" GB)") || name.ends_with(" TB)")) name = before(name, {" ("});
    p.text("name", trimSpace(name));
    p.close();
  }
  list.close();
}

void monitors(JsonOut& out, const Audit& a) {
  List list(out, "monitors");
  for (const std::string_view piece : splitAt(a.Monitors, "; ")) {
    Part p(out, list);
    const size_t serial = piece.rfind(" (S/N ");
    if (serial != std::string_view::npos && piece.ends_with(")")) {
      p.text("name", trimSpace(piece.substr(0, serial)));
      p.text("serial", piece.substr(serial + 6, piece.size() - serial - 7));
    } else {
      p.text("name", trimSpace(piece));
    }
    p.close();
  }
  list.close();
}

void batteries(JsonOut& out, const Audit& a) {
  List list(out, "batteries");
  Part p(out, list);
  // Battery is the name with the page's ", Charge ..." and ", health ..." after it; the schema's
  // capacities are in mWh, which the record does not keep.
  p.text("name", before(a.Battery, {", Charge ", ", health "}));
  p.close();
  list.close();
}

bool listed(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names) {
    if (n == name) return true;
  }
  return false;
}

void antivirus(JsonOut& out, const Audit& a) {
  List list(out, "antivirus");
  for (const std::string& name : a.AVs) {
    Part p(out, list);
    p.text("name", name);
    // A product in AVOn is both on and current; one in AVBad is off or out of date, and which of
    // the two the record does not say, so neither is claimed.
    if (listed(a.AVOn, name)) {
      p.put("enabled", true);
      p.put("uptodate", true);
    }
    p.close();
  }
  list.close();
}

void firewalls(JsonOut& out, const Audit& a) {
  List list(out, "firewalls");
  // The agents' profile names, those of the Windows Firewall's policy in the registry.
  const struct {
    const char* profile;
    Flag on;
  } profiles[] = {{"DomainProfile", a.Security.FirewallDomain},
                  {"StandardProfile", a.Security.FirewallPrivate},
                  {"PublicProfile", a.Security.FirewallPublic}};
  for (const auto& f : profiles) {
    if (f.on == Flag::kUnknown) continue;
    Part p(out, list);
    p.put("status", f.on == Flag::kYes ? "on" : "off");
    p.put("profile", f.profile);
    p.close();
  }
  list.close();
}

void softwares(JsonOut& out, const Audit& a) {
  List list(out, "softwares");
  for (const kestrane::Software& s : a.Software) {
    // The name is the one key a program must have.
    if (s.Name.empty()) continue;
    Part p(out, list);
    p.put("name", s.Name);
    p.text("version", s.Version);
    p.text("publisher", s.Publisher);
    // The schema's date; an installation date in another form the registry held is left out.
    p.maybe("install_date", isoDay(s.Installed));
    p.close();
  }
  list.close();
}

// Only the keys' last groups, behind the page's mask: the file leaves the customer's site, and
// the full keys (InstalledKey, OEMKey) stay on the page that the technician chose to show them on.
void licenseInfos(JsonOut& out, const Audit& a) {
  List list(out, "licenseinfos");
  if (const std::optional<std::string> key = maskedKey(a.WinKey5)) {
    Part p(out, list);
    p.text("name", a.OSName);
    p.put("key", *key);
    p.close();
  }
  for (const Lic& lic : a.OfficeLics) {
    Part p(out, list);
    p.text("name", lic.Name);
    p.maybe("key", maskedKey(lic.Key));
    p.close();
  }
  list.close();
}

void users(JsonOut& out, const Audit& a) {
  List list(out, "users");
  Part p(out, list);
  const size_t slash = a.LoggedUser.find('\\');
  if (slash != std::string::npos) p.text("domain", std::string_view(a.LoggedUser).substr(0, slash));
  p.text("login",
         std::string_view(a.LoggedUser).substr(slash == std::string::npos ? 0 : slash + 1));
  p.close();
  list.close();
  // No "local_groups": the audit reads only whether the signed-in user is an administrator, from
  // the user's own token, not the groups and their members. Windows PowerShell 2.0 has no command
  // that lists them, the ADSI way needs reflection that Constrained Language Mode refuses, and
  // WMI's memberships (Win32_GroupUser) resolve every domain member on a PC in a domain, slow
  // where the domain is out of reach, as on a visit; besides, the members' names are people's.
}

}  // namespace

std::string inventoryText(const Audit& audit) {
  std::string text;
  JsonOut out(text);
  out.begin('{');
  out.key("content");
  out.begin('{');
  hardware(out, audit);
  bios(out, audit);
  operatingSystem(out, audit);
  cpus(out, audit);
  memories(out, audit);
  storages(out, audit);
  drives(out, audit);
  networks(out, audit);
  videos(out, audit);
  monitors(out, audit);
  batteries(out, audit);
  antivirus(out, audit);
  firewalls(out, audit);
  softwares(out, audit);
  licenseInfos(out, audit);
  users(out, audit);
  out.field("versionclient", KESTRANE_PRODUCT "_v" KESTRANE_VERSION);
  out.end();
  out.field("deviceid", deviceID(audit));
  out.field("itemtype", "Computer");
  out.end();
  text += '\n';
  return text;
}

}  // namespace kestrane
