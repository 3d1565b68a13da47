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
  kLetterhead = 1024,
  kInventory = 1025,
};

// The letterhead dialog's controls: a window of its own, so their ids start apart from the
// main window's.
enum LetterheadId : int {
  kLhCompanyLabel = 1101,
  kLhCompany = 1102,
  kLhLine1Label = 1103,
  kLhLine1 = 1104,
  kLhLine2Label = 1105,
  kLhLine2 = 1106,
  kLhLine3Label = 1107,
  kLhLine3 = 1108,
  kLhAccentLabel = 1109,
  kLhAccent = 1110,
  kLhAccentHint = 1111,
  kLhLogoLabel = 1112,
  kLhLogo = 1113,
  kLhChoose = 1114,
  kLhRemove = 1115,
  kLhSave = 1116,
  kLhCancel = 1117,
};

struct Named {
  std::string_view name;
  int id;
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
    {"inventory", kInventory},
    {"generate", kGenerate},
    {"open", kOpen},
    {"about", kAbout},
    {"overview", kOverview},
    {"exit", kExit},
    {"status", kStatus},
    {"footer", kFooter},
    {"letterhead", kLetterhead},
};

// The same for the letterhead dialog.
inline constexpr Named kLetterheadNames[] = {
    {"lh-company-label", kLhCompanyLabel},
    {"lh-company", kLhCompany},
    {"lh-line1-label", kLhLine1Label},
    {"lh-line1", kLhLine1},
    {"lh-line2-label", kLhLine2Label},
    {"lh-line2", kLhLine2},
    {"lh-line3-label", kLhLine3Label},
    {"lh-line3", kLhLine3},
    {"lh-accent-label", kLhAccentLabel},
    {"lh-accent", kLhAccent},
    {"lh-accent-hint", kLhAccentHint},
    {"lh-logo-label", kLhLogoLabel},
    {"lh-logo", kLhLogo},
    {"lh-choose", kLhChoose},
    {"lh-remove", kLhRemove},
    {"lh-save", kLhSave},
    {"lh-cancel", kLhCancel},
};

}  // namespace kestrane::ctl
