#pragma once

#include <string>

#include "audit/audit.h"

namespace kestrane::test {

// An audit in which every text that the page and the data file show, in the form fields, the
// facts and every list element, holds the same value h; the numbers are small and plain. Shared
// by the page's and the data file's tests.
inline Audit hostileAudit(const std::string& h) {
  Audit a;
  for (std::string* field :
       {&a.Customer,     &a.Location,  &a.User,         &a.Asset,        &a.Auditor,
        &a.Computer,     &a.Maker,     &a.Model,        &a.Serial,       &a.Type,
        &a.Board,        &a.BIOS,      &a.DomainLabel,  &a.Domain,       &a.LoggedUser,
        &a.OSName,       &a.OSVersion, &a.Arch,         &a.Edition,      &a.InstallDate,
        &a.RegisteredTo, &a.LastBoot,  &a.Uptime,       &a.WinLicStatus, &a.WinLicType,
        &a.WinKey5,      &a.ProductID, &a.InstalledKey, &a.OEMKey,       &a.LastUpdate,
        &a.CPU,          &a.Cores,     &a.RAMMax,       &a.GPU,          &a.Monitors,
        &a.Battery,      &a.WinMajor}) {
    *field = h;
  }
  a.LastUpdateDays = 3;
  a.RAMSlots = 2;
  a.RAMSlotsUsed = 1;
  a.OfficeInstalls = {h};
  a.OfficeLics = {{h, h, h, h}};
  a.RAM = {{h, h, h, h, h, h}};
  a.Disks = {{h, h, h, h, h, h, true, false}};
  a.Volumes = {{h, h, h, 100, 50}};
  a.Adapters = {{h, h, h, h}, {h, h, h, h}};
  a.AVs = {h, h};
  a.AVOn = {h};
  a.AVBad = {h};
  a.Software = {{h, h, h, h}};
  a.Updates = {{h, DateTime()}};
  a.Warn = {h};
  a.Good = {h};
  return a;
}

}  // namespace kestrane::test
