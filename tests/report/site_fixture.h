#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "assess/findings.h"
#include "assess/replacement.h"
#include "assess/rules.h"
#include "audit/audit.h"
#include "audit/lifecycle.h"
#include "audit/thresholds.h"
#include "audit/values.h"
#include "base/error.h"
#include "base/sys.h"
#include "base/text.h"
#include "report/html.h"
#include "report/json.h"
#include "report/overview.h"

namespace kestrane::test {

// The day the site's overviews are made on.
inline DateTime siteNow() { return dmtf("20261217100000"); }

// One PC's audit as the site fixture describes it; the findings are run on it as BuildAudit
// would.
struct SitePc {
  std::string customer, computer, maker, model, serial, date;  // date: WMI's yyyymmddhhmmss
  std::string windows;                                         // "7", "10", "11"
  std::string release, edition;
  int build = 0;
  Readiness ready = Readiness::kNone;
  double ramGiB = 8;
  double cFreePercent = 40;
  bool avOn = true, avUnknown = false, badDisk = false;
  int updateDays = 10, battery = 0;
  std::string licence = "Activated";
  std::string user = {};
  bool server = false;  // a Windows Server, of the build's release
  int since = 0;        // its processor's launch year; 0: its age is not known
};

inline Audit siteAudit(const SitePc& pc) {
  Audit a;
  a.Customer = pc.customer;
  a.Location = pc.customer.empty() ? "" : "Head office";
  a.User = pc.user;
  a.Auditor = "Jonas Weir";
  a.Date = dmtf(pc.date);
  a.Computer = pc.computer;
  a.Maker = pc.maker;
  a.Model = pc.model;
  a.Serial = pc.serial;
  a.Type = pc.battery > 0 ? "Notebook" : "Desktop";
  a.WinMajor = pc.windows;
  a.OSName = "Microsoft Windows " + pc.windows + (pc.windows == "7" ? " Professional" : " Pro");
  a.WinRelease = pc.release;
  a.Edition = pc.edition.empty() ? "Professional" : pc.edition;
  a.WinServicing = servicingEnd(pc.windows, pc.release, a.Edition, pc.build);
  a.Server = pc.server;
  if (pc.server) {
    a.OSName = "Microsoft Windows Server Standard";
    a.WinServicing = serverServicingEnd(pc.build);
  }
  a.WinLicStatus = pc.licence;
  a.W11Ready = pc.ready;
  if (pc.ready == Readiness::kNotReady) {
    a.W11Checks = {{"Processor", "Intel Core i5-4590", Met::kNo, "processor not supported"}};
  } else if (pc.ready == Readiness::kUnknown) {
    a.W11Checks = {{"TPM", "Could not be read", Met::kUnknown, "TPM"}};
  }
  a.RAMTotal = pc.ramGiB * kGiB;
  a.Disks = {
      {"Disk 0", "SSD", "SATA", pc.badDisk ? "Warning" : "Healthy", "S0", pc.badDisk, true, 256e9}};
  a.Volumes = {{"C:", "", "NTFS", 200 * kGiB, 2 * pc.cFreePercent * kGiB}};
  if (pc.avUnknown) {
    a.AVUnknown = true;
  } else {
    a.AVs = {"Windows Defender"};
    (pc.avOn ? a.AVOn : a.AVBad) = a.AVs;
  }
  a.LastUpdateDays = pc.updateDays;
  a.LastUpdateTime = dmtf("20260601");
  a.BatteryHealth = pc.battery;
  a.OfficeInstalls = {"Microsoft 365 Apps"};
  findings(a);
  if (pc.since) a.Age = AgeEstimate{"processor", pc.since, atoi(pc.date.substr(0, 4)) - pc.since};
  judgeReplacement(a, {}, auditDay(a.Date));
  return a;
}

// A file of the site folder that is no readable data file, as it lies there.
struct SiteFile {
  std::string name;
  std::string text;
};

// Two customers' audits in one folder, with what such a folder collects over time: a PC audited
// twice and renamed between, PCs of placeholder serials told apart by name, Windows 7, Windows
// 10 of each readiness verdict, a Windows 11 past its release's support, a long-term edition
// near its end and a Windows Server, an antivirus Security Center could not tell, and files that
// cannot be read.
inline std::vector<SitePc> sitePcs() {
  const std::string h = "Halden & Co", b = "Brightwater Ltd";
  std::vector<SitePc> pcs;
  // Audited in March as FRONTDESK, renamed RECEPTION by June; ready for Windows 11.
  SitePc reception{
      h,    "FRONTDESK", "Corvell Systems", "Opti 5080", "CVL5080A1",      "20260302091500",
      "10", "22H2",      "Professional",    19045,       Readiness::kReady};
  reception.user = "Marta";
  reception.since = 2021;
  pcs.push_back(reception);
  reception.computer = "RECEPTION";
  reception.date = "20260610093000";
  reception.customer = " halden & CO ";  // typed otherwise the second time: the same customer
  pcs.push_back(reception);
  SitePc accounts{
      h,    "ACCOUNTS", "Corvell Systems", "Opti 3020", "CVL3020B7",         "20260610100500",
      "10", "22H2",     "Professional",    19045,       Readiness::kNotReady};
  accounts.ramGiB = 4;
  accounts.cFreePercent = 9;
  accounts.user = "Ola";
  accounts.since = 2014;
  pcs.push_back(accounts);
  SitePc store{h,    "STORE", "Tarrow",       "Mini T2", "To be filled by O.E.M.", "20260610102000",
               "10", "22H2",  "Professional", 19045,     Readiness::kUnknown};
  store.avUnknown = true;
  store.user = "Per";
  pcs.push_back(store);
  SitePc workshop{
      h,   "WORKSHOP", "Tarrow",       "Mini T1", "To be filled by O.E.M.", "20260610103500",
      "7", "",         "Professional", 7601,      Readiness::kNotReady};
  workshop.licence = "Notification mode";
  workshop.updateDays = 900;
  workshop.badDisk = true;
  workshop.user = "Ines";
  workshop.since = 2011;
  pcs.push_back(workshop);
  SitePc manager{
      h,    "MANAGER-LT", "Corvell Systems", "Lumen 14 G3", "CVL8K2M4Q7", "20260610110000",
      "11", "24H2",       "Professional",    26100};
  manager.battery = 41;
  manager.avOn = false;
  manager.user = "Kai";
  manager.since = 2022;
  pcs.push_back(manager);
  SitePc lab{h,    "LAB",  "Corvell Systems", "Opti 7010", "Default string", "20260610111500",
             "10", "21H2", "EnterpriseS",     19044,       Readiness::kReady};
  lab.user = "Lena";
  lab.since = 2023;
  pcs.push_back(lab);
  // The practice's records: Windows Server 2019, whose build is also Windows 10 1809's.
  SitePc server{h,    "FILESRV", "Corvell Systems", "Rack R2", "CVLR2S9011", "20260610113000",
                "10", "1809",    "ServerStandard",  17763};
  server.server = true;
  server.since = 2019;
  pcs.push_back(server);
  SitePc office{b,    "BW-OFFICE", "Tarrow",       "Desk D5", "TRW-D5-0091", "20260611140000",
                "11", "25H2",      "Professional", 26200};
  office.user = "Tom";
  office.since = 2024;
  pcs.push_back(office);
  return pcs;
}

// The data file's name as Generate gives it, from a SitePc's customer, computer and date.
inline std::string siteFileStem(const SitePc& pc) {
  const std::string& d = pc.date;
  return "Audit - " + (pc.customer.empty() ? std::string() : trimmed(pc.customer) + " - ") +
         pc.computer + " - " + d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2) + " " +
         d.substr(8, 4);
}

inline std::vector<SiteFile> siteUnreadable() {
  return {
      {"Audit - Halden & Co - BROKEN - 2026-06-10 1200.json", "{\"format\": \"kestrane-audit\", "},
      // Named for no customer but saying whose it is.
      {"Audit - renamed by hand.json",
       R"({"format": "kestrane-audit", "version": 7, "customer": "Halden & Co"})"},
      {"Audit - Brightwater Ltd - BW-NEW - 2026-06-11 1500.json",
       R"({"format": "kestrane-audit", "version": 2, "customer": "Brightwater Ltd"})"},
      // The settings file beside the program, when the reports go into the program's folder.
      {"Kestrane.json", R"({"folder": "Audit Reports", "customer": "Halden & Co"})"},
  };
}

// Writes the site into folder: each audit's data file with its report beside it, and the
// unreadable files.
inline Error writeSite(const std::string& folder) {
  for (const SitePc& pc : sitePcs()) {
    const Audit a = siteAudit(pc);
    const std::string stem = sys::joinPath(folder, siteFileStem(pc));
    if (Error err = sys::writeFile(stem + ".json", jsonText(a))) return err;
    if (Error err = sys::writeFile(stem + ".html", HTML(a))) return err;
  }
  for (const SiteFile& f : siteUnreadable()) {
    if (Error err = sys::writeFile(sys::joinPath(folder, f.name), f.text)) return err;
  }
  return {};
}

}  // namespace kestrane::test
