#include <cstdint>
#include <string>
#include <string_view>

#include "audit/codes.h"
#include "audit/lifecycle.h"
#include "audit/sections.h"
#include "audit/values.h"
#include "base/casemap.h"
#include "base/text.h"

namespace kestrane {

namespace {

// WMI prints booleans as "True"/"False"; a plain ASCII fold is enough for a keyword.
bool isTrue(std::string_view s) { return equalsIgnoringAsciiCase(s, "true"); }

// Enclosures may list several chassis codes, and some of them (1 "Other", 2 "Unknown") say
// nothing; the first one the table knows wins. The computer system's coarser type is the
// fallback.
std::string formFactor(const std::string& chassisCodes, const std::string& pcSystemType) {
  std::string_view rest = chassisCodes;
  while (true) {
    const size_t comma = rest.find(',');
    const std::string& name = lookup(chassisTypes(), trimSpace(rest.substr(0, comma)));
    if (!name.empty()) return name;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return lookup(pcSystemTypes(), pcSystemType);
}

std::string windowsGeneration(std::string_view build, std::string_view version) {
  const int32_t n = atoi(build.substr(0, build.find('.')));
  if (version.starts_with("10.")) return n >= 22000 ? "11" : "10";
  if (version.starts_with("6.3")) return "8.1";
  if (version.starts_with("6.2")) return "8";
  if (version.starts_with("6.1")) return "7";
  return "";
}

// Win32_OperatingSystem's ProductType: 1 a workstation, 2 a domain controller, 3 a server. Where
// it was not read, the caption or the edition ("ServerStandard") tells; Windows Enterprise
// multi-session (ServerRdsh) is no server, though its edition begins so.
bool isServer(std::string_view productType, std::string_view caption, std::string_view edition) {
  const std::string_view type = trimSpace(productType);
  if (!type.empty()) return type == "2" || type == "3";
  const std::string e = toLower(trimSpace(edition));
  if (e.starts_with("server") && e != "serverrdsh") return true;
  return toLower(caption).find("windows server") != std::string::npos;
}

}  // namespace

void identitySection(const Raw& raw, Audit& audit) {
  const Obj& cs = first(raw, "cs");
  const Obj& bios = first(raw, "bios");
  const Obj& board = first(raw, "board");
  const Obj& enc = first(raw, "enc");

  audit.Computer = prop(cs, "Name");
  audit.Maker = clean(prop(cs, "Manufacturer"));
  audit.Model = clean(prop(cs, "Model"));

  // Some makers put only a machine-type number in the model and the readable product line in the
  // family (model "20XW0055GE", family "ThinkPad X1 Carbon Gen 9"); others repeat the model in
  // the family, which must not then appear twice.
  const std::string family = clean(prop(cs, "SystemFamily"));
  if (!family.empty() && toLower(audit.Model).find(toLower(family)) == std::string::npos) {
    audit.Model = trimmed(audit.Model + " (" + family + ")");
  }

  // Self-built machines often leave the firmware serial unset but fill the enclosure's.
  audit.Serial = clean(prop(bios, "SerialNumber"));
  if (audit.Serial.empty()) audit.Serial = clean(prop(enc, "SerialNumber"));

  if (audit.Asset.empty()) audit.Asset = clean(prop(enc, "SMBIOSAssetTag"));

  // Kept as the firmware gives it, placeholders too: telling PCs apart is pcIdentity's to judge.
  audit.UUID = trimmed(prop(first(raw, "csp"), "UUID"));

  audit.BoardMaker = clean(prop(board, "Manufacturer"));
  audit.BoardModel = clean(prop(board, "Product"));

  audit.BIOSMaker = clean(prop(bios, "Manufacturer"));
  audit.BIOSVersion = prop(bios, "SMBIOSBIOSVersion");
  audit.BIOSDate = dmtf(prop(bios, "ReleaseDate"));

  if (isTrue(prop(cs, "PartOfDomain"))) {
    audit.DomainLabel = "Domain";
    audit.Domain = prop(cs, "Domain");
  } else {
    audit.DomainLabel = "Workgroup";
    audit.Domain = prop(cs, "Workgroup");
  }

  audit.LoggedUser = prop(cs, "UserName");
  audit.Type = formFactor(prop(enc, "ChassisTypes"), prop(cs, "PCSystemType"));
}

void windowsSection(const Raw& raw, Audit& audit) {
  const Obj& os = first(raw, "os");
  const Obj& reg = first(raw, "winreg");

  std::string_view caption = prop(os, "Caption");
  if (caption.starts_with("Microsoft ")) caption.remove_prefix(10);
  audit.OSName = trimmed(caption);

  // WMI's BuildNumber lacks the update revision; the registry has both where it exists.
  std::string build = prop(os, "BuildNumber");
  if (!prop(reg, "CurrentBuild").empty()) build = prop(reg, "CurrentBuild");
  if (!prop(reg, "UBR").empty()) build += "." + prop(reg, "UBR");

  audit.Edition = prop(reg, "EditionID");
  audit.Arch = prop(os, "OSArchitecture");
  audit.InstallTime = dmtf(prop(os, "InstallDate"));
  audit.BootTime = dmtf(prop(os, "LastBootUpTime"));

  audit.RegisteredTo = trimmed(prop(os, "RegisteredUser") + " " + prop(os, "Organization"));

  audit.Server = isServer(prop(os, "ProductType"), audit.OSName, audit.Edition);
  audit.WinMajor = windowsGeneration(build, prop(os, "Version"));
  const bool hasReleases = audit.WinMajor == "10" || audit.WinMajor == "11";
  const int buildNumber = atoi(std::string_view(build).substr(0, build.find('.')));

  // DisplayVersion ("23H2") replaced ReleaseId ("2009") in Windows 10 20H2. Windows 10 1507 and
  // its Enterprise 2015 LTSB record neither: there the build tells the release.
  audit.WinRelease = prop(reg, "DisplayVersion");
  if (audit.WinRelease.empty()) audit.WinRelease = prop(reg, "ReleaseId");
  if (audit.Server) {
    audit.WinServicing = serverServicingEnd(buildNumber);
  } else if (hasReleases) {
    if (audit.WinRelease.empty()) audit.WinRelease = impliedRelease(audit.WinMajor, buildNumber);
    audit.WinServicing = servicingEnd(audit.WinMajor, audit.WinRelease, audit.Edition, buildNumber);
  }

  // Systems before Windows 10 only have a service pack. A Windows 10 or 11 whose release is
  // unknown says so, rather than showing its build with nothing in front.
  std::string versionName = audit.WinRelease;
  if (versionName.empty()) versionName = prop(os, "CSDVersion");
  if (versionName.empty() && hasReleases) versionName = "-";
  audit.OSVersion = trimmed(versionName + " (build " + build + ")");

  // Windows 11 kept version 10.0, and some of its product names still say Windows 10; only the
  // build tells them apart.
  if (audit.WinMajor == "11") {
    constexpr std::string_view kTen = "Windows 10";
    const size_t at = audit.OSName.find(kTen);
    if (at != std::string::npos) audit.OSName.replace(at, kTen.size(), "Windows 11");
  }
}

}  // namespace kestrane
