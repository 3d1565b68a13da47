#pragma once

// The audit's fields, one table per record: each field once, with its key in the audit's data
// file and, where its type does not say it all, its form there. The data file's writer and the
// tests that fill or list a whole audit walk these tables, so a new field is one line in the
// record and one line here.
//
// visitFields(record, v) calls v(key, member, form...) for each field in the data file's order:
// the member by reference (const when the record is), or, for a value the file derives from
// members, that value, which a walker that fills a record passes by. Every member is here, so
// the data file holds the whole record and reading it back gives the record that was written.

#include <concepts>
#include <type_traits>
#include <variant>

#include "audit/audit.h"
#include "audit/security.h"

namespace kestrane {

// What a value means beyond its type.
enum class Form {
  kIfPositive,     // a count or size of which 0 (or less) means unknown
  kIfNotNegative,  // a count of which a negative value means none
  kDayMonthYear,   // a date text as the page shows it, "14-05-2024", else as the system held it
  kIfNotEmpty,     // a text of which the empty one means unknown
};

// The seconds from one instant to another; unknown when either is the zero time.
struct Elapsed {
  DateTime from, to;
};

// A share in per cent.
struct Percent {
  double value;
};

// R or const R.
template <class T, class R>
concept RecordOf = std::same_as<std::remove_const_t<T>, R>;

template <RecordOf<Lic> L, class V>
void visitFields(L& l, V&& v) {
  v("name", l.Name);
  v("status", l.Status);
  v("type", l.Type);
  v("keyLast5", l.Key);
}

template <RecordOf<Software> S, class V>
void visitFields(S& s, V&& v) {
  v("name", s.Name);
  v("version", s.Version);
  v("publisher", s.Publisher);
  v("installed", s.Installed, Form::kDayMonthYear);
}

template <RecordOf<Volume> D, class V>
void visitFields(D& d, V&& v) {
  v("drive", d.Drive);
  v("label", d.Label);
  v("fileSystem", d.FS);
  v("bytes", d.Size);
  v("freeBytes", d.Free);
  v("freePercent", Percent{freePercent(d)});
}

template <RecordOf<Adapter> N, class V>
void visitFields(N& n, V&& v) {
  v("description", n.Description);
  v("ip", n.IP);
  v("mac", n.MAC);
  v("gateway", n.Gateway);
}

template <RecordOf<RAMStick> M, class V>
void visitFields(M& m, V&& v) {
  v("slot", m.Slot);
  v("bytes", m.Bytes);
  v("type", m.Type);
  v("speed", m.Speed);
  v("speedMHz", m.SpeedMHz, Form::kIfPositive);
  v("maker", m.Maker);
  v("part", m.Part);
}

template <RecordOf<Disk> D, class V>
void visitFields(D& d, V&& v) {
  v("name", d.Name);
  v("type", d.Type);
  v("bytes", d.Bytes);
  v("interface", d.Iface);
  v("health", d.Health);
  v("serial", d.Serial);
  v("needsReplacement", d.Bad);
  v("ssd", d.SSD);
  v("systemDisk", d.System);
}

template <RecordOf<Update> U, class V>
void visitFields(U& u, V&& v) {
  v("id", u.ID);
  v("installed", u.Installed);
}

template <RecordOf<Requirement> R, class V>
void visitFields(R& r, V&& v) {
  v("name", r.Name);
  v("have", r.Have);
  v("met", r.State);
  v("why", r.Why);
}

template <RecordOf<AgeEstimate> E, class V>
void visitFields(E& e, V&& v) {
  v("basis", e.Basis);
  v("fromYear", e.Year);
  v("years", e.Years);
}

// Each setting as it stands (true or false, a number, a list of names), or null for one that
// could not be read; the keys are the security checks' (security.h), in the order of their table.
template <RecordOf<SecuritySettings> S, class V>
void visitFields(S& s, V&& v) {
  for (const SecurityRule& rule : securityRules()) {
    for (const SecuritySetting& setting : rule.settings) {
      std::visit(
          [&](auto member) {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(s.*member)>, int>) {
              v(setting.key, s.*member, Form::kIfNotNegative);
            } else {
              v(setting.key, s.*member);
            }
          },
          setting.member);
    }
  }
}

template <RecordOf<PreviousAudit> P, class V>
void visitFields(P& p, V&& v) {
  v("file", p.File);
  v("date", p.Date);
}

template <RecordOf<TextChange> T, class V>
void visitFields(T& t, V&& v) {
  v("was", t.Was);
  v("now", t.Now);
}

template <RecordOf<SizeChange> S, class V>
void visitFields(S& s, V&& v) {
  v("wasBytes", s.Was);
  v("nowBytes", s.Now);
}

template <RecordOf<PercentChange> P, class V>
void visitFields(P& p, V&& v) {
  v("was", p.Was, Form::kIfPositive);
  v("now", p.Now, Form::kIfPositive);
}

template <RecordOf<ProgramUpdate> U, class V>
void visitFields(U& u, V&& v) {
  v("name", u.Name);
  v("publisher", u.Publisher);
  v("wasVersion", u.Was);
  v("nowVersion", u.Now);
}

template <RecordOf<DriveSpace> D, class V>
void visitFields(D& d, V&& v) {
  v("drive", d.Drive);
  v("wasFreeBytes", d.WasFree, Form::kIfNotNegative);
  v("nowFreeBytes", d.NowFree, Form::kIfNotNegative);
  v("wasBytes", d.WasSize, Form::kIfPositive);
  v("nowBytes", d.NowSize, Form::kIfPositive);
}

// Grouped as the page groups them: Windows, hardware, programs, readings, observations.
template <RecordOf<Changes> C, class V>
void visitFields(C& c, V&& v) {
  v("windowsName", c.WindowsName);
  v("release", c.Release);
  v("build", c.Build);
  v("licenceStatus", c.LicenceStatus);
  v("processor", c.Processor);
  v("memory", c.Memory);
  v("memoryModulesAdded", c.ModulesAdded);
  v("memoryModulesRemoved", c.ModulesRemoved);
  v("disksAdded", c.DisksAdded);
  v("disksRemoved", c.DisksRemoved);
  v("graphics", c.Graphics);
  v("programsInstalled", c.Installed);
  v("programsRemoved", c.Removed);
  v("programsUpdated", c.Updated);
  v("drives", c.Drives);
  v("batteryHealthPercent", c.Battery);
  v("batteryObservation", c.BatteryObservation);
  v("observationsNew", c.NewObservations);
  v("observationsGone", c.GoneObservations);
  v("observationsNoLongerChecked", c.UncheckedObservations);
}

// The form first, then the facts in the page's order, the findings, and the long lists last.
template <RecordOf<Audit> A, class V>
void visitFields(A& a, V&& v) {
  v("date", a.Date);
  v("customer", a.Customer);
  v("location", a.Location);
  v("user", a.User);
  v("asset", a.Asset);
  v("auditor", a.Auditor);
  v("notes", a.Notes);
  v("fullKeys", a.FullKey);

  v("computer", a.Computer);
  v("manufacturer", a.Maker);
  v("model", a.Model);
  v("serial", a.Serial);
  v("uuid", a.UUID);
  v("type", a.Type);
  // The page's texts, for readers of the file; the facts they are made from follow.
  v("motherboard", a.boardText());
  v("motherboardMaker", a.BoardMaker);
  v("motherboardModel", a.BoardModel);
  v("bios", a.biosText());
  v("biosMaker", a.BIOSMaker);
  v("biosVersion", a.BIOSVersion);
  v("biosDate", a.BIOSDate);
  v("domainType", a.DomainLabel);
  v("domain", a.Domain);
  v("loggedInUser", a.LoggedUser);

  v("windowsName", a.OSName);
  v("windowsVersion", a.OSVersion);
  v("windowsGeneration", a.WinMajor);
  v("architecture", a.Arch);
  v("edition", a.Edition);
  v("server", a.Server);
  v("release", a.WinRelease, Form::kIfNotEmpty);
  v("supportedUntil", a.WinServicing);
  v("windows11Readiness", a.W11Checks, a.W11Ready);
  v("installDate", a.InstallTime);
  v("registeredTo", a.RegisteredTo);
  v("lastBoot", a.BootTime);
  v("uptimeSeconds", Elapsed{a.BootTime, a.Date});
  v("licenceStatus", a.WinLicStatus);
  v("licenceType", a.WinLicType);
  v("productKeyLast5", a.WinKey5);
  v("productId", a.ProductID);
  // Already masked while building unless the full keys were asked for: the same texts as the
  // page's.
  v("installedKey", a.InstalledKey);
  v("oemKey", a.OEMKey);
  v("lastUpdate", a.LastUpdateTime);
  v("lastUpdateDays", a.LastUpdateDays, Form::kIfNotNegative);

  v("officeInstalls", a.OfficeInstalls);
  v("officeLicences", a.OfficeLics);
  v("office365", a.Office365);

  v("processor", a.CPU);
  v("cores", a.CoreCount, Form::kIfPositive);
  v("threads", a.ThreadCount, Form::kIfPositive);
  v("memoryBytes", a.RAMTotal);
  v("memorySlotsUsed", a.RAMSlotsUsed);
  v("memorySlots", a.RAMSlots);
  v("memoryMaxBytes", a.RAMMaxBytes, Form::kIfPositive);
  v("memoryModules", a.RAM);
  v("disks", a.Disks);
  v("drives", a.Volumes);

  v("graphics", a.GPU);
  v("monitors", a.Monitors);
  v("adapters", a.Adapters);
  v("antivirus", a.AVs);
  v("antivirusOn", a.AVOn);
  v("antivirusOff", a.AVBad);
  // An unanswered Security Center query: the lists above are empty, not "none installed".
  v("antivirusKnown", !a.AVUnknown);
  v("battery", a.Battery);
  v("batteryHealthPercent", a.BatteryHealth, Form::kIfPositive);
  v("security", a.Security);
  // Null when neither the processor nor the firmware tells.
  v("estimatedAge", a.Age);
  // As judged when the audit was made; the date null when there is none.
  v("replaceBy", a.ReplaceBy);
  v("replaceReason", a.ReplaceReason, Form::kIfNotEmpty);
  v("upgrades", a.Upgrades);

  v("observations", a.Warn);
  v("goodPoints", a.Good);
  // Null both when no earlier audit of this PC was compared.
  v("previous", a.Previous);
  v("changes", a.Changes);

  // The long lists last, where a reader that needs neither (the site overview) stops before
  // them; files that an earlier version wrote hold them among the rest.
  v("updates", a.Updates);
  v("programs", a.Software);
}

}  // namespace kestrane
