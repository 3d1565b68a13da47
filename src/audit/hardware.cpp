// Processor, memory and storage steps of BuildAudit.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "audit/codes.h"
#include "audit/sections.h"
#include "audit/values.h"
#include "base/casemap.h"
#include "base/text.h"

namespace kestrane {

namespace {

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// Counts come from firmware and may be anything; a sum pinned at the limit beats a wrapped one.
int32_t saturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + b;
  if (sum > kIntMax) return kIntMax;
  if (sum < kIntMin) return kIntMin;
  return static_cast<int32_t>(sum);
}

int32_t countOf(size_t n) { return n > size_t{kIntMax} ? kIntMax : static_cast<int32_t>(n); }

void setType(Disk& disk, const char* type, bool ssd) {
  disk.Type = type;
  if (ssd) disk.SSD = true;
}

// What the storage subsystem's own record says about a disk; it knows more than the disk-drive
// class (a USB enclosure with an SSD inside, the NVMe bus), so it overrides the removable guess.
void applyPhysicalDisk(const Obj& pdisk, Disk& disk) {
  const std::string& media = prop(pdisk, "MediaType");
  if (media == "3") {
    setType(disk, "HDD", false);
  } else if (media == "4") {
    setType(disk, "SSD", true);
  } else if (media == "5") {
    setType(disk, "SCM", false);
  }
  if (prop(pdisk, "BusType") == "17") {
    setType(disk, "SSD (NVMe)", true);
    disk.Iface = "NVMe";
  }
  const std::string& health = prop(pdisk, "HealthStatus");
  if (health == "0") {
    disk.Health = "Healthy";
  } else if (health == "1") {
    disk.Health = "Warning";
    disk.Bad = true;
  } else if (health == "2") {
    disk.Health = "Unhealthy";
    disk.Bad = true;
  }
  if (disk.Type.empty() && prop(pdisk, "SpindleSpeed") == "0") setType(disk, "SSD", true);
}

// Model names are the last resort. "SSD" or "NVMe" in a model may correct an "HDD" media type,
// which some controllers report for every disk, but the vaguer "solid" may not.
void applyModelWords(Disk& disk) {
  const std::string m = toLower(disk.Name);
  const bool strongWord = contains(m, "ssd") || contains(m, "nvme");
  if (!(disk.Type.empty() || (disk.Type == "HDD" && strongWord))) return;
  if (contains(m, "nvme")) {
    setType(disk, "SSD (NVMe)", true);
  } else if (contains(m, "ssd") || contains(m, "solid")) {
    setType(disk, "SSD", true);
  } else if (disk.Type.empty()) {
    disk.Type = "Not detected";
  }
}

Disk buildDisk(const Obj& rec, const std::map<std::string, const Obj*>& pdisks) {
  Disk disk;
  disk.Name = prop(rec, "Model");
  disk.Bytes = byteCount(atof(prop(rec, "Size")));
  disk.Iface = prop(rec, "InterfaceType");
  disk.Serial = trimmed(prop(rec, "SerialNumber"));
  disk.Health = prop(rec, "Status");

  if (contains(toLower(prop(rec, "MediaType")), "removable") || disk.Iface == "USB") {
    disk.Type = "USB / Removable";
  }
  if (auto it = pdisks.find(prop(rec, "Index")); it != pdisks.end()) {
    applyPhysicalDisk(*it->second, disk);
  }
  applyModelWords(disk);

  if (disk.Health.empty()) {
    disk.Health = "OK";
  } else if (disk.Health != "OK" && disk.Health != "Healthy" && disk.Health != "Warning" &&
             disk.Health != "Unhealthy") {
    // Win32_DiskDrive's other status words ("Pred Fail", "Degraded", "Error", ...) all mean
    // trouble.
    disk.Bad = true;
  }
  return disk;
}

}  // namespace

void processorMemorySection(const Raw& raw, Audit& audit) {
  int32_t cores = 0;
  int32_t threads = 0;
  bool firstCpu = true;
  for (const Obj& cpu : records(raw, "cpu")) {
    if (!firstCpu) audit.CPU += " + ";
    firstCpu = false;
    audit.CPU += collapseSpace(prop(cpu, "Name"));
    cores = saturatingAdd(cores, atoi(prop(cpu, "NumberOfCores")));
    threads = saturatingAdd(threads, atoi(prop(cpu, "NumberOfLogicalProcessors")));
  }
  if (cores > 0) {
    audit.CoreCount = cores;
    // A thread count that is not positive is nonsense from the firmware: unknown.
    audit.ThreadCount = threads > 0 ? threads : 0;
  }

  const auto& modules = records(raw, "ram");
  double total = 0;
  for (const Obj& rec : modules) {
    const double capacity = byteCount(atof(prop(rec, "Capacity")));
    total += capacity;

    RAMStick stick;
    // The SMBIOS code knows the newer technologies; the older property is the fallback for
    // firmware that leaves it out.
    stick.Type = lookup(memoryTypes(), prop(rec, "SMBIOSMemoryType"));
    if (stick.Type.empty()) stick.Type = lookup(memoryTypes(), prop(rec, "MemoryType"));
    std::string speed = prop(rec, "ConfiguredClockSpeed");
    if (speed.empty() || speed == "0") speed = prop(rec, "Speed");
    // A speed that is no positive whole number is unknown.
    stick.SpeedMHz = std::max(atoi(speed), 0);
    if (!speed.empty() && speed != "0") speed += " MHz";
    stick.Speed = speed;
    stick.Bytes = capacity;
    stick.Maker = clean(prop(rec, "Manufacturer"));
    stick.Part = trimmed(prop(rec, "PartNumber"));
    stick.Slot = prop(rec, "DeviceLocator");
    audit.RAM.push_back(std::move(stick));
  }
  audit.RAMTotal = byteCount(total);
  if (total == 0) audit.RAMTotal = byteCount(atof(prop(first(raw, "cs"), "TotalPhysicalMemory")));
  audit.RAMSlotsUsed = countOf(modules.size());

  for (const Obj& arr : records(raw, "ramarr")) {
    // Use 3 is system memory; cache and video arrays would inflate the slot count.
    const std::string& use = prop(arr, "Use");
    if (!use.empty() && use != "3") continue;
    audit.RAMSlots = saturatingAdd(audit.RAMSlots, atoi(prop(arr, "MemoryDevices")));
    double maxKB = atof(prop(arr, "MaxCapacityEx"));
    if (maxKB == 0) maxKB = atof(prop(arr, "MaxCapacity"));
    if (maxKB > 0) audit.RAMMaxBytes = byteCount(maxKB * 1024);
  }
}

void storageSection(const Raw& raw, Audit& audit) {
  // Win32_DiskDrive.Index and MSFT_PhysicalDisk.DeviceId both carry the disk number.
  std::map<std::string, const Obj*> pdisks;
  for (const Obj& rec : records(raw, "pdisk")) pdisks[prop(rec, "DeviceId")] = &rec;

  for (const Obj& rec : records(raw, "disk")) audit.Disks.push_back(buildDisk(rec, pdisks));

  for (const Obj& rec : records(raw, "vol")) {
    Volume vol;
    vol.Drive = prop(rec, "DeviceID");
    vol.Label = prop(rec, "VolumeName");
    vol.FS = prop(rec, "FileSystem");
    vol.Size = byteCount(atof(prop(rec, "Size")));
    vol.Free = byteCount(atof(prop(rec, "FreeSpace")));
    audit.Volumes.push_back(std::move(vol));
  }
}

}  // namespace kestrane
