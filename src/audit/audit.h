#pragma once

#include <optional>
#include <string>
#include <vector>

#include "audit/lifecycle.h"
#include "base/datetime.h"
#include "collect/parser.h"

namespace kestrane {

// One Office licence line.
struct Lic {
  std::string Name;    // licence product name, without a trailing " edition"
  std::string Status;  // licence status name, or "Unknown"
  std::string Type;    // "OEM", "Retail", "Volume" or the channel as reported
  std::string Key;     // last five characters of the product key
};

// One installed program.
struct Software {
  std::string Name;
  std::string Version;
  std::string Publisher;
  std::string Installed;  // day-month-year when the registry holds eight digits, else as stored
};

// One fixed drive.
struct Volume {
  std::string Drive;  // "C:"
  std::string Label;
  std::string FS;
  double Size = 0;  // bytes
  double Free = 0;  // bytes
};

// The drive's free space in per cent of its size; 0 when the size is not positive.
double freePercent(const Volume& v);

// One IP-enabled network adapter.
struct Adapter {
  std::string Description;
  std::string IP;  // the first IPv4 address, or empty
  std::string MAC;
  std::string Gateway;  // the first gateway, or "-"
};

// The adapter's line on the page: "<description> | IP <ip> | MAC <mac> | Gateway <gateway>".
std::string adapterLine(const Adapter& adapter);

// One memory module.
struct RAMStick {
  std::string Slot;
  std::string Type;
  // The clock speed as firmware gave it, with " MHz" after it: the text "0" or empty when it
  // gave none.
  std::string Speed;
  std::string Maker;
  std::string Part;
  double Bytes = 0;  // capacity
  int SpeedMHz = 0;  // the clock speed of Speed; 0 when unknown
};

// One physical disk.
struct Disk {
  std::string Name;
  std::string Type;  // "HDD", "SSD", "SSD (NVMe)", "SCM", "USB / Removable" or "Not detected"
  std::string Iface;
  std::string Health;
  std::string Serial;
  bool Bad = false;  // the health calls for replacement
  bool SSD = false;
  double Bytes = 0;     // capacity
  bool System = false;  // holds drive C:
};

// One installed Windows update.
struct Update {
  std::string ID;      // "KB5037768"
  DateTime Installed;  // the zero time when Windows gives no readable date
};

// Whether this PC meets one of Windows 11's requirements or passes a security check. kInfo, for
// the security checks only, is a fact that is neither in order nor an observation.
enum class Met { kYes, kNo, kUnknown, kInfo };

// One Windows 11 requirement as checked on this PC.
struct Requirement {
  std::string Name;  // "Processor", "TPM", "Firmware", "Memory", "System disk"
  std::string Have;  // what this PC has, as the page shows it
  Met State = Met::kUnknown;
  std::string Why;  // for kNo and kUnknown: the findings' words for it ("TPM 1.2")
};

// The minimum-requirements verdict: kNone for a PC that gets none (Windows 11, unknown Windows).
enum class Readiness { kNone, kReady, kNotReady, kUnknown };

// A security setting as read on this PC. kUnknown is a setting that could not be read: it is
// never taken for either of the others.
enum class Flag { kUnknown, kNo, kYes };

// The security settings a standard user can read (audit/security.cpp), each as the setting itself
// says it: UAC kYes is User Account Control on, GuestOn kYes the guest account on.
struct SecuritySettings {
  Flag UAC = Flag::kUnknown;            // User Account Control
  Flag RemoteDesktop = Flag::kUnknown;  // connections allowed, by the policy when it says so
  Flag NLA = Flag::kUnknown;            // network-level authentication required first
  Flag AutoSignIn = Flag::kUnknown;     // Windows signs in by itself (AutoAdminLogon)
  // A sign-in password kept in plain text in the registry (DefaultPassword), whether or not
  // Windows signs in with it.
  Flag PasswordStored = Flag::kUnknown;
  // Windows Firewall on for each network profile, by the policy when it says so.
  Flag FirewallDomain = Flag::kUnknown;
  Flag FirewallPrivate = Flag::kUnknown;
  Flag FirewallPublic = Flag::kUnknown;
  Flag Admin = Flag::kUnknown;      // the signed-in user is in the Administrators group
  Flag UpdatesOn = Flag::kUnknown;  // the Windows Update service is not switched off
  Flag GuestOn = Flag::kUnknown;    // the built-in guest account is enabled
  // Old file sharing: the server's SMB 1 switched on, the client's SMB 1 driver not disabled.
  Flag SMB1Server = Flag::kUnknown;
  Flag SMB1Client = Flag::kUnknown;
  // The screen lock: the machine inactivity limit in seconds (0 none), and the signed-in user's
  // screen saver, each by the policy when it says so, with its wait in seconds; -1 not read.
  int MachineLockSeconds = -1;
  Flag ScreenSaverOn = Flag::kUnknown;
  Flag ScreenSaverLocks = Flag::kUnknown;  // asks for the password when it ends
  int ScreenSaverSeconds = -1;
  // The system drive's BitLocker protection as the shell's property gives it; -1 not read.
  int BitLocker = -1;
  // Enabled local accounts that need no password, by name: kYes some, kNo none.
  Flag PasswordlessAccounts = Flag::kUnknown;
  std::vector<std::string> PasswordlessNames;
  // Installed programs known as backup programs, by the name Windows lists: kYes some, kNo none
  // among the programs listed, kUnknown when no program was listed at all.
  Flag BackupProgram = Flag::kUnknown;
  std::vector<std::string> BackupPrograms;
};

// The earlier audit of the same PC that an audit is compared with: its data file's name (no
// folder) and its date.
struct PreviousAudit {
  std::string File;
  DateTime Date;
};

// A text then and now.
struct TextChange {
  std::string Was;
  std::string Now;
};

// A size in bytes then and now.
struct SizeChange {
  double Was = 0;
  double Now = 0;
};

// A percentage then and now; 0 where it was not known.
struct PercentChange {
  int Was = 0;
  int Now = 0;
};

// A program installed both times, in another version.
struct ProgramUpdate {
  std::string Name;
  std::string Publisher;
  std::string Was;  // version then
  std::string Now;  // version now
};

// One fixed drive's free space then and now; a drive there only one of the times has a free
// space of -1 and a size of 0 for the other.
struct DriveSpace {
  std::string Drive;
  double WasFree = -1;
  double NowFree = -1;
  double WasSize = 0;
  double NowSize = 0;
};

// What changed since the previous audit of the same PC (audit/changes.h): each then-and-now
// text or number is present only when it differs; the lists hold what was added, removed or
// updated. Drives and the battery are readings: present whenever known, changed or not.
struct Changes {
  std::optional<TextChange> WindowsName;
  std::optional<TextChange> Release;
  std::optional<TextChange> Build;
  std::optional<TextChange> LicenceStatus;
  std::optional<TextChange> Processor;
  std::optional<SizeChange> Memory;
  std::vector<RAMStick> ModulesAdded;
  std::vector<RAMStick> ModulesRemoved;
  std::vector<Disk> DisksAdded;
  std::vector<Disk> DisksRemoved;
  std::optional<TextChange> Graphics;
  std::vector<kestrane::Software> Installed;
  std::vector<kestrane::Software> Removed;
  std::vector<ProgramUpdate> Updated;
  std::vector<DriveSpace> Drives;
  std::optional<PercentChange> Battery;
  // The worn battery's observation, there both times at another health; it is then in neither
  // list below.
  std::optional<PercentChange> BatteryObservation;
  std::vector<std::string> NewObservations;
  // Gone while the facts behind it are still read: fixed.
  std::vector<std::string> GoneObservations;
  // Gone because a fact behind it could not be read this time (sortGoneObservations): not
  // fixed, only no longer checked. Empty for a comparison that did not tell them apart.
  std::vector<std::string> UncheckedObservations;
};

// The PC's age as estimated from its processor or firmware (audit/age.h).
struct AgeEstimate {
  // "processor": Year is its generation's launch year; "firmware": Year is the firmware's release
  // year, a lower bound, as a firmware update makes that date newer than the PC.
  std::string Basis;
  int Year = 0;
  int Years = 0;  // whole years from Year to the audit's year
};

// Everything one audit knows: the form values, the date, the facts derived from the collector's
// records and the findings. A fresh Audit has empty texts and lists, zero numbers, false flags
// and the zero time. Facts are held in the form the data file keeps (byte counts whole, instants
// to the second), so that an audit read back from its data file is the audit written; the texts
// made from several facts are the operations at the end, shared by every page that shows them.
struct Audit {
  // Set by the caller before building.
  std::string Customer;
  std::string Location;
  std::string User;
  std::string Asset;  // when left empty, the enclosure's asset tag
  std::string Auditor;
  // The technician's notes (notesText): lines apart by LF; empty when none were typed.
  std::string Notes;
  bool FullKey = false;  // show product keys in full
  DateTime Date;

  // Identity and Windows.
  std::string Computer;
  std::string Maker;
  std::string Model;
  std::string Serial;
  std::string UUID;  // the firmware's (SMBIOS) UUID as Windows gives it; pcIdentity judges it
  std::string Type;
  // The board and the firmware as Windows reports them; boardText and biosText join them for the
  // page.
  std::string BoardMaker;
  std::string BoardModel;  // the board's product name
  std::string BIOSMaker;
  // As reported, not cleaned: short versions such as "0" or "1.0" are real ones.
  std::string BIOSVersion;
  DateTime BIOSDate;  // the firmware's release date; the zero time when unknown
  std::string DomainLabel;
  std::string Domain;
  std::string LoggedUser;
  std::string OSName;
  std::string OSVersion;
  std::string Arch;
  std::string Edition;
  // A Windows Server (the operating system's product type, else its caption and edition): its
  // releases have dates of their own, and Windows 11 is no way on for it.
  bool Server = false;
  DateTime InstallTime;  // the zero time when unknown
  std::string RegisteredTo;
  DateTime BootTime;  // the last start; the zero time when unknown

  // Licences and keys.
  std::string WinLicStatus;
  std::string WinLicType;
  std::string WinKey5;
  std::string ProductID;
  std::string InstalledKey;
  std::string OEMKey;

  int LastUpdateDays = 0;
  DateTime LastUpdateTime;      // the newest update's date; the zero time when none is known
  std::vector<Update> Updates;  // in collector order
  std::string WinMajor;
  // DisplayVersion, else ReleaseId, else the release the build implies; empty when none is known
  // and before Windows 10.
  std::string WinRelease;
  ServicingEnd WinServicing;  // the release's last day of updates for this edition

  std::vector<std::string> OfficeInstalls;
  std::vector<Lic> OfficeLics;
  bool Office365 = false;

  // Processor, memory and storage.
  std::string CPU;
  int CoreCount = 0;  // 0 when unknown
  int ThreadCount = 0;
  double RAMTotal = 0;
  int RAMSlotsUsed = 0;
  int RAMSlots = 0;
  double RAMMaxBytes = 0;  // the largest supported memory; 0 when unknown
  std::vector<RAMStick> RAM;
  std::vector<Disk> Disks;
  std::vector<Volume> Volumes;

  // Display, network, security and battery.
  std::string GPU;
  std::string Monitors;
  std::vector<Adapter> Adapters;
  std::vector<std::string> AVs;
  std::vector<std::string> AVOn;
  std::vector<std::string> AVBad;
  // Security Center could not be asked (Windows Server has none): no product is then no news.
  bool AVUnknown = false;
  std::string Battery;
  int BatteryHealth = 0;

  SecuritySettings Security;

  std::optional<AgeEstimate> Age;  // none when neither the processor nor the firmware tells

  // When to replace the PC and why, and its upgrades (assess/replacement.h): judged once as the
  // audit is made, with the replacement ages then in force, and kept as judged.
  CivilTime ReplaceBy;                // year 0: no date (not judged, or its age is unknown)
  std::string ReplaceReason;          // "disk", "windows" or "age"; empty with no date
  std::vector<std::string> Upgrades;  // "ssd", "memory", "battery", in that order

  // Windows 11 readiness (audit/readiness.cpp), only for a Windows older than 11.
  std::vector<Requirement> W11Checks;
  Readiness W11Ready = Readiness::kNone;

  std::vector<kestrane::Software> Software;  // qualified: the field takes the type's name

  std::vector<std::string> Warn;
  std::vector<std::string> Good;

  // The previous audit of this PC in the same report folder and what changed since; both empty
  // when none was found or it could not be read.
  std::optional<PreviousAudit> Previous;
  std::optional<kestrane::Changes> Changes;

  std::string ramText() const;
  std::string diskText() const;
  std::string officeText() const;
  std::string avText() const;
  bool hasSSD() const;
  // "DD-MM-YYYY", or "-" when unknown.
  std::string installDateText() const;
  // "DD-MM-YYYY hh:mm AM", or "-" when unknown.
  std::string lastBootText() const;
  // The time from the last start to the audit's date, "2 days 1 hrs"; empty when either is
  // unknown.
  std::string uptimeText() const;
  // "DD-MM-YYYY", or empty when no update is known.
  std::string lastUpdateText() const;
  // "4 cores / 8 threads", or empty when the cores are unknown.
  std::string coresText() const;
  // sizeText of RAMMaxBytes, or empty when unknown.
  std::string ramMaxText() const;
  // "<maker> <product>", trimmed.
  std::string boardText() const;
  // "<maker> <version>" trimmed, then " (DD-MM-YYYY)" when the release date is known: with
  // neither maker nor version, " (14-03-2023)" with its blank.
  std::string biosText() const;
};

// Fills the audit's facts from one collector run with now as the current time, and sorts the
// drives and programs; the findings are not run (BuildAudit in assess/build.h does both). The
// caller has set the form values and Date; everything else is fresh. Never fails.
void buildFacts(const Raw& raw, Audit& audit, DateTime now);

}  // namespace kestrane
