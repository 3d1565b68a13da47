// Windows 11 readiness: Microsoft's published minimums checked against the collector's facts.

#include "audit/readiness.h"

#include <string>
#include <string_view>
#include <vector>

#include "audit/sections.h"
#include "audit/thresholds.h"
#include "audit/values.h"
#include "base/casemap.h"
#include "base/text.h"

namespace kestrane {

namespace {

// What the table shows for a fact that could not be read, in every row alike.
constexpr const char* kUnread = "Could not be read";

}  // namespace

CpuId readCaption(std::string_view caption, std::string_view manufacturer) {
  CpuId id;
  const std::string text = collapseSpace(toLower(caption));
  const std::vector<std::string_view> words = splitAt(text, " ");
  const std::string maker = toLower(trimSpace(manufacturer));
  const std::string_view arch = words.empty() ? std::string_view() : words.front();
  if (arch == "intel64" || maker == "genuineintel") id.vendor = Vendor::kIntel;
  if (arch == "amd64" || maker == "authenticamd") id.vendor = Vendor::kAMD;
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    // Six digits at most: no CPUID field comes near, and atoi cannot overflow.
    if (words[i + 1].size() > 6 || !allDigits(words[i + 1])) continue;
    const int n = atoi(words[i + 1]);
    if (words[i] == "family") id.family = n;
    if (words[i] == "model") id.model = n;
    if (words[i] == "stepping") id.stepping = n;
  }
  return id;
}

ProcessorGeneration processorGeneration(std::string_view caption, std::string_view manufacturer) {
  const CpuId id = readCaption(caption, manufacturer);
  if (id.family < 0 || id.model < 0 || id.stepping < 0) return {};
  // The rules of Windows' own compatibility check.
  if (id.vendor == Vendor::kIntel) {
    if (id.family != 6) return {Met::kNo, "Intel family " + std::to_string(id.family)};
    if (id.model == 85) return {Met::kYes, ""};  // Xeon Scalable and Core X
    if (id.model <= 95) return {Met::kNo, "6th generation or older"};
    // Kaby Lake. Windows lets a few of them through by their platform id, which a standard user
    // has no documented way to read: all of them count as unsupported here.
    if ((id.model == 142 || id.model == 158) && id.stepping == 9) {
      return {Met::kNo, "7th generation"};
    }
    return {Met::kYes, ""};
  }
  if (id.vendor == Vendor::kAMD) {
    if (id.family <= 22) return {Met::kNo, "older than Ryzen"};
    if (id.family == 23 && (id.model == 1 || id.model == 17)) {
      return {Met::kNo, "first-generation Ryzen"};
    }
    return {Met::kYes, ""};
  }
  return {};
}

namespace {

Requirement processor(const Raw& raw, const Audit& a) {
  const Obj& cpu = first(raw, "cpu");
  const Obj& cpuid = first(raw, "cpuid");
  const std::string& caption = prop(cpuid, "Caption");
  std::vector<std::string> no, unknown;

  const ProcessorGeneration gen = processorGeneration(caption, prop(cpu, "Manufacturer"));
  if (gen.state == Met::kNo) no.push_back(gen.why);
  if (gen.state == Met::kUnknown) unknown.push_back("generation");

  // DataWidth is the processor's own width, 64 also under a 32-bit Windows.
  const std::string& width = prop(cpuid, "DataWidth");
  const std::string arch = toLower(caption.substr(0, caption.find(' ')));
  if (width == "32") {
    no.push_back("32-bit");
  } else if (width != "64" && arch != "intel64" && arch != "amd64") {
    unknown.push_back("64-bit support");
  }

  const int cores = atoi(prop(cpu, "NumberOfCores"));
  static_assert(kWin11Cores == 2, "the text below names the one count under the minimum");
  if (cores > 0 && cores < kWin11Cores) no.push_back("1 core");
  if (cores <= 0) unknown.push_back("cores");

  const int mhz = atoi(prop(cpu, "MaxClockSpeed"));
  static_assert(kWin11ClockMHz == 1000, "the text below names the minimum");
  if (mhz > 0 && mhz < kWin11ClockMHz) no.push_back("below 1 GHz");
  if (mhz <= 0) unknown.push_back("clock speed");

  Requirement r{"Processor", a.CPU.empty() ? kUnread : a.CPU, Met::kYes, ""};
  if (!no.empty()) {
    r.State = Met::kNo;
    r.Why =
        "processor not supported (" + (a.CPU.empty() ? "" : a.CPU + ", ") + join(no, ", ") + ")";
  } else if (!unknown.empty()) {
    r.State = Met::kUnknown;
    r.Why = "processor " + join(unknown, ", ") + " unknown";
  }
  return r;
}

// The TPM device's name is localised on some systems; only the version at its end is read.
Requirement tpm(const Raw& raw) {
  Requirement r{"TPM", "", Met::kUnknown, "TPM unknown"};
  const auto& list = records(raw, "tpm");
  if (list.empty()) {
    r.Have = kUnread;
    return r;
  }
  const Obj& rec = list.front();
  if (atoi(prop(rec, "Count")) == 0) {
    r.Have = "None found (it may be switched off in the firmware setup)";
    r.State = Met::kNo;
    r.Why = "no TPM switched on";
    return r;
  }
  const std::string& name = prop(rec, "Name");
  r.Have = name;
  const std::string_view words = trimSpace(name);
  const std::string_view version = words.substr(words.rfind(' ') + 1);
  if (version == "2.0") {
    r.State = Met::kYes;
    r.Why.clear();
  } else if (version == "1.2") {
    r.State = Met::kNo;
    r.Why = "TPM 1.2";
  }
  return r;
}

Requirement firmware(const Raw& raw) {
  Requirement r{"Firmware", kUnread, Met::kUnknown, "firmware type unknown"};
  const auto& list = records(raw, "fw");
  if (list.empty()) return r;
  const std::string& type = prop(list.front(), "PEFirmwareType");
  const std::string& secureBoot = prop(list.front(), "UEFISecureBootEnabled");
  if (type == "1") {
    r = {"Firmware", "Legacy BIOS", Met::kNo, "legacy BIOS (no UEFI Secure Boot)"};
  } else if (type == "2" && secureBoot == "1") {
    r = {"Firmware", "UEFI, Secure Boot on", Met::kYes, ""};
  } else if (type == "2" && secureBoot == "0") {
    r = {"Firmware", "UEFI, Secure Boot off (capable)", Met::kYes, ""};
  } else if (type == "2") {
    r = {"Firmware", "UEFI", Met::kUnknown, "Secure Boot unknown"};
  }
  return r;
}

Requirement memory(const Audit& a) {
  if (!(a.RAMTotal > 0)) return {"Memory", kUnread, Met::kUnknown, "memory unknown"};
  const std::string have = sizeText(a.RAMTotal);
  if (a.RAMTotal >= kWin11MemoryGiB * kGiB) return {"Memory", have, Met::kYes, ""};
  return {"Memory", have, Met::kNo, have + " RAM"};
}

// The disk that holds C:.
Requirement systemDisk(const Raw& raw) {
  Requirement r{"System disk", kUnread, Met::kUnknown, "system disk unknown"};
  const std::string index = systemDiskIndex(raw);
  if (index.empty()) return r;
  for (const Obj& disk : records(raw, "disk")) {
    if (prop(disk, "Index") != index) continue;
    const double size = atof(prop(disk, "Size"));
    if (!(size > 0)) return r;
    r.Have = diskSize(size);
    if (size >= kWin11SystemDiskGB * 1e9) {
      r.State = Met::kYes;
      r.Why.clear();
    } else {
      r.State = Met::kNo;
      r.Why = "system disk of " + r.Have;
    }
    return r;
  }
  return r;
}

}  // namespace

void readinessSection(const Raw& raw, Audit& audit) {
  // A server's way on is a newer Windows Server, never Windows 11.
  if (audit.WinMajor.empty() || audit.WinMajor == "11" || audit.Server) return;
  audit.W11Checks = {processor(raw, audit), tpm(raw), firmware(raw), memory(audit),
                     systemDisk(raw)};
  bool anyNo = false, anyUnknown = false;
  for (const Requirement& r : audit.W11Checks) {
    anyNo = anyNo || r.State == Met::kNo;
    anyUnknown = anyUnknown || r.State == Met::kUnknown;
  }
  audit.W11Ready = anyNo        ? Readiness::kNotReady
                   : anyUnknown ? Readiness::kUnknown
                                : Readiness::kReady;
}

}  // namespace kestrane
