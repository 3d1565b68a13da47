#pragma once

// The limits that decide the observations and the Windows 11 readiness, each with its reason:
// the one place to read when a customer asks why the report warned. The technician's guide
// quotes them, and scripts/check-guide holds its sentences to the values here, so a limit added
// here needs its sentence there.

namespace kestrane {

// 2^30 bytes: the "GB" of every size the page shows, and the unit of the memory limits below.
inline constexpr double kGiB = 1073741824.0;

// A drive with less free space than this, in per cent of its size, is nearly full: Windows needs
// room for its updates, its page file and its restore points. The page marks the drive's share in
// red and the findings warn.
inline constexpr double kLowFreePercent = 15;

// Less memory than this, in GiB, draws the warning that recommends 8 GB: 7.5 rather than 8,
// because a PC sold with 8 GB often reports a little less to Windows.
inline constexpr double kLowMemoryGiB = 7.5;

// More days than this since the newest installed update: Microsoft publishes its security
// updates monthly, so a PC this far behind has missed at least one round.
inline constexpr int kStaleUpdateDays = 45;

// A battery that holds this share of its design capacity (per cent) or less, and more than 0, is
// worn enough to replace: it runs little more than half as long as it did new. 0 means no
// battery or no capacity data, not a dead battery.
inline constexpr int kWornBatteryPercent = 59;

// A screen that locks itself after more minutes than this, or never, leaves a PC open to whoever
// passes while its user is away: 15 minutes (900 seconds) is what Microsoft's security baselines
// set for the machine inactivity limit.
inline constexpr int kScreenLockMinutes = 15;

// The age in years at which a PC is due for replacement: past it, repairs and parts grow dear,
// the maker's warranty and driver updates have long ended, and a new PC costs less than keeping
// it going. A notebook a year sooner than a desktop: it is carried, knocked and charged every
// day, and its hinges, keyboard and battery wear. The technician may set others in the settings.
inline constexpr int kDesktopReplaceYears = 6;
inline constexpr int kNotebookReplaceYears = 5;
// The replacement ages the settings accept: a PC younger than a year is not replaced for its
// age, and twenty years is beyond any PC still in use.
inline constexpr int kReplaceYearsMin = 1;
inline constexpr int kReplaceYearsMax = 20;

// A PC due for replacement within this many months of its audit gets no upgrades: money spent
// on a PC that goes soon is spent twice.
inline constexpr int kNoUpgradeMonths = 12;

// Microsoft's published minimums for Windows 11.
inline constexpr double kWin11MemoryGiB = 4;
inline constexpr double kWin11SystemDiskGB = 64;  // decimal gigabytes, the unit disks are sold by
inline constexpr int kWin11Cores = 2;
inline constexpr int kWin11ClockMHz = 1000;

// The most lines of one kind (programs, memory modules or disks added or removed, drives,
// observations new or gone) that a report's changes since the previous audit list; the rest are
// counted in one line, so that a PC reinstalled between audits, or a forged earlier data file of
// thousands of drives, still prints on a page or two. The data file keeps them all.
inline constexpr int kListedChanges = 25;

// The plausible ranges of a data file's numbers, beyond which a number read back is unknown: a
// data file is outside input, and a forged or damaged one's 1e308 would otherwise be printed as
// a figure of hundreds of digits. A byte count (memory, disks, drives, free space) up to 10^18
// (a million TB), a hundred thousand times the largest disk a PC holds today; any other whole
// number (cores, threads, slots, MHz, days, per cent) from minus to plus a million, far beyond
// any real PC's yet never a figure wider than a page's column.
inline constexpr double kPlausibleBytes = 1e18;
inline constexpr int kPlausibleCount = 1000000;

// An audit dated more than this many hours after the site overview's day was made on a PC whose
// clock is ahead: time zones and a clock a little off stay well inside a day. It is not taken as
// its PC's latest audit (it would stay so for good), and the overview names it instead.
inline constexpr int kClockAheadHours = 24;

// A customer's audits are one visit while no more than this many days (calendar days where each
// audit was made) pass between one and the next: a site audited over a week or two, with a
// weekend between or a return for the PCs that were out, is one visit; the next round, months
// later, is another. The site overview tells its latest visit against the one before.
inline constexpr int kVisitGapDays = 14;

// The most characters the technician's notes of one audit keep: some forty lines, which print on
// the report and the overview without pushing the signature onto another page. The window's box
// takes no more, and longer notes from the command line or a data file are cut here.
inline constexpr int kNotesLimit = 2000;

}  // namespace kestrane
