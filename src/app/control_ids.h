#pragma once

// The main window's control ids, shared by the program and tests/gui_driver.cpp, which finds the
// controls by them from outside the process. The values are fixed: a control added or moved in
// the form keeps every other control's id, and the window check's expected form names them.
// No <windows.h> here: the ids are plain numbers, and the header stays portable.

#include <string_view>

namespace kestrane::ctl {

enum Id : int {
  kTitle = 1001,
  kIntro = 1002,
  kCustomerLabel = 1003,
  kCustomer = 1004,
  kLocationLabel = 1005,
  kLocation = 1006,
  kUserLabel = 1007,
  kUser = 1008,
  kAssetLabel = 1009,
  kAsset = 1010,
  kAuditorLabel = 1011,
  kAuditor = 1012,
  kFolderLabel = 1013,
  kFolder = 1014,
  kChange = 1015,
  kKey = 1016,
  kGenerate = 1017,
  kOpen = 1018,
  kAbout = 1019,
  kExit = 1020,
  kStatus = 1021,
  kFooter = 1022,
  kOverview = 1023,
};

struct Named {
  std::string_view name;
  Id id;
};

// The names the window check uses for the controls, in the form's order.
inline constexpr Named kNames[] = {
    {"title", kTitle},
    {"intro", kIntro},
    {"customer-label", kCustomerLabel},
    {"customer", kCustomer},
    {"location-label", kLocationLabel},
    {"location", kLocation},
    {"user-label", kUserLabel},
    {"user", kUser},
    {"asset-label", kAssetLabel},
    {"asset", kAsset},
    {"auditor-label", kAuditorLabel},
    {"auditor", kAuditor},
    {"folder-label", kFolderLabel},
    {"folder", kFolder},
    {"change", kChange},
    {"key", kKey},
    {"generate", kGenerate},
    {"open", kOpen},
    {"about", kAbout},
    {"overview", kOverview},
    {"exit", kExit},
    {"status", kStatus},
    {"footer", kFooter},
};

}  // namespace kestrane::ctl
