#include "audit/changes.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "audit/values.h"
#include "base/casemap.h"
#include "base/text.h"

namespace kestrane {

namespace {

std::string folded(std::string_view text) { return toLower(trimSpace(text)); }

// Unit separators keep the parts of a key apart: "ab" + "c" is not "a" + "bc".
std::string programKey(const Software& s) { return folded(s.Name) + '\x1f' + folded(s.Publisher); }

std::optional<TextChange> textChange(const std::string& was, const std::string& now) {
  if (trimSpace(was).empty() || trimSpace(now).empty() || trimSpace(was) == trimSpace(now)) {
    return std::nullopt;
  }
  return TextChange{was, now};
}

// The elements of each list beyond what the other holds of the same key, in each list's own
// order: equal keys pair off one for one, so of two equal modules one removed is one removal.
template <class T, class Key>
void unmatched(const std::vector<T>& then, const std::vector<T>& now, const Key& key,
               std::vector<T>& removed, std::vector<T>& added) {
  std::unordered_map<std::string, int> thenCount, nowCount;
  std::vector<std::string> thenKeys, nowKeys;
  thenKeys.reserve(then.size());
  nowKeys.reserve(now.size());
  for (const T& t : then) ++thenCount[thenKeys.emplace_back(key(t))];
  for (const T& t : now) ++nowCount[nowKeys.emplace_back(key(t))];
  std::unordered_map<std::string, int> seen;
  for (size_t i = 0; i < then.size(); ++i) {
    const auto found = nowCount.find(thenKeys[i]);
    if (++seen[thenKeys[i]] > (found == nowCount.end() ? 0 : found->second)) {
      removed.push_back(then[i]);
    }
  }
  seen.clear();
  for (size_t i = 0; i < now.size(); ++i) {
    if (++seen[nowKeys[i]] > thenCount[nowKeys[i]]) added.push_back(now[i]);
  }
}

// Programs gone and come in the same version are removals and installations; one gone and one
// come under the same name and publisher is an update, paired in the order the audits list them.
void comparePrograms(const Audit& then, const Audit& now, Changes& c) {
  std::vector<Software> gone, come;
  unmatched(
      then.Software, now.Software,
      [](const Software& s) { return programKey(s) + '\x1f' + std::string(trimSpace(s.Version)); },
      gone, come);
  std::unordered_map<std::string, std::deque<size_t>> goneByKey;
  for (size_t i = 0; i < gone.size(); ++i) goneByKey[programKey(gone[i])].push_back(i);
  std::vector<bool> updated(gone.size(), false);
  for (Software& s : come) {
    auto found = goneByKey.find(programKey(s));
    if (found == goneByKey.end() || found->second.empty()) {
      c.Installed.push_back(std::move(s));
      continue;
    }
    const size_t old = found->second.front();
    found->second.pop_front();
    updated[old] = true;
    c.Updated.push_back({s.Name, s.Publisher, gone[old].Version, s.Version});
  }
  for (size_t i = 0; i < gone.size(); ++i) {
    if (!updated[i]) c.Removed.push_back(std::move(gone[i]));
  }
}

void compareDrives(const Audit& then, const Audit& now, Changes& c) {
  std::unordered_map<std::string, size_t> at;
  const auto drive = [&](const Volume& v) -> DriveSpace& {
    const auto [it, added] = at.try_emplace(folded(v.Drive), c.Drives.size());
    if (added) c.Drives.push_back({v.Drive});
    return c.Drives[it->second];
  };
  for (const Volume& v : then.Volumes) {
    DriveSpace& d = drive(v);
    d.WasFree = v.Free;
    d.WasSize = v.Size;
  }
  for (const Volume& v : now.Volumes) {
    DriveSpace& d = drive(v);
    d.Drive = v.Drive;
    d.NowFree = v.Free;
    d.NowSize = v.Size;
  }
  std::sort(c.Drives.begin(), c.Drives.end(), [](const DriveSpace& a, const DriveSpace& b) {
    return folded(a.Drive) < folded(b.Drive);
  });
}

// The worn battery's observation names its health, so a battery worn further (or recalibrated)
// would read as one observation gone and another new.
void pairBatteryObservation(int was, int now, Changes& c) {
  if (was == now) return;
  const auto gone =
      std::find(c.GoneObservations.begin(), c.GoneObservations.end(), wornBatteryObservation(was));
  const auto added =
      std::find(c.NewObservations.begin(), c.NewObservations.end(), wornBatteryObservation(now));
  if (gone == c.GoneObservations.end() || added == c.NewObservations.end()) return;
  c.GoneObservations.erase(gone);
  c.NewObservations.erase(added);
  c.BatteryObservation = PercentChange{was, now};
}

}  // namespace

std::string wornBatteryObservation(int percent) {
  return "Battery health is low (" + std::to_string(percent) +
         "%) - battery replacement recommended.";
}

Changes compareAudits(const Audit& then, const Audit& now) {
  Changes c;
  c.WindowsName = textChange(then.OSName, now.OSName);
  c.Release = textChange(then.WinRelease, now.WinRelease);
  c.Build = textChange(then.OSVersion, now.OSVersion);
  c.LicenceStatus = textChange(then.WinLicStatus, now.WinLicStatus);
  c.Processor = textChange(then.CPU, now.CPU);
  // As the page shows the total: a few bytes' difference that prints the same is none.
  if (then.RAMTotal > 0 && now.RAMTotal > 0 && sizeText(then.RAMTotal) != sizeText(now.RAMTotal)) {
    c.Memory = SizeChange{then.RAMTotal, now.RAMTotal};
  }
  unmatched(
      then.RAM, now.RAM,
      [](const RAMStick& m) {
        return sizeText(m.Bytes) + '\x1f' + folded(m.Type) + '\x1f' + folded(m.Maker) + '\x1f' +
               folded(m.Part);
      },
      c.ModulesRemoved, c.ModulesAdded);
  unmatched(
      then.Disks, now.Disks,
      [](const Disk& d) { return folded(d.Name) + '\x1f' + folded(d.Serial); }, c.DisksRemoved,
      c.DisksAdded);
  c.Graphics = textChange(then.GPU, now.GPU);
  comparePrograms(then, now, c);
  compareDrives(then, now, c);
  if (then.BatteryHealth > 0 || now.BatteryHealth > 0) {
    c.Battery = PercentChange{then.BatteryHealth, now.BatteryHealth};
  }
  unmatched(
      then.Warn, now.Warn, [](const std::string& w) { return w; }, c.GoneObservations,
      c.NewObservations);
  pairBatteryObservation(then.BatteryHealth, now.BatteryHealth, c);
  return c;
}

int changeCount(const Changes& c) {
  const bool battery =
      c.Battery && c.Battery->Was > 0 && c.Battery->Now > 0 && c.Battery->Was != c.Battery->Now;
  const size_t n = c.WindowsName.has_value() + c.Release.has_value() + c.Build.has_value() +
                   c.LicenceStatus.has_value() + c.Processor.has_value() + c.Memory.has_value() +
                   c.ModulesAdded.size() + c.ModulesRemoved.size() + c.DisksAdded.size() +
                   c.DisksRemoved.size() + c.Graphics.has_value() + c.Installed.size() +
                   c.Removed.size() + c.Updated.size() + battery + c.NewObservations.size() +
                   c.GoneObservations.size() + c.UncheckedObservations.size();
  return static_cast<int>(n);
}

bool observationsGrew(const Changes& c) {
  // The lists are what each audit has beyond the other, so their difference is the growth.
  return c.NewObservations.size() > c.GoneObservations.size() + c.UncheckedObservations.size();
}

}  // namespace kestrane
