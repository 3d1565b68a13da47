#include "app/options.h"

#include <string>
#include <string_view>
#include <vector>

#include "app/messages.h"
#include "app/settings.h"
#include "audit/notes.h"
#include "base/text.h"

namespace kestrane {

namespace {

// Whether arg starts with name (ending in "="), ignoring ASCII letter case only: the names are
// ASCII, and no other letter may stand in for one of theirs.
bool hasName(std::string_view arg, std::string_view name) {
  return equalsIgnoringAsciiCase(arg.substr(0, name.size()), name);
}

// A whole number from 1 up, digits only; 0 for anything else, a number too large for int included.
int seconds(std::string_view text) {
  if (text.size() > 9 || !allDigits(text)) return 0;
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

Options parseOptions(std::span<const std::string> args) {
  struct Known {
    std::string_view name;
    std::string Options::*value;
  };
  static constexpr Known kKnown[] = {
      {"/out=", &Options::out},           {"/customer=", &Options::customer},
      {"/location=", &Options::location}, {"/asset=", &Options::asset},
      {"/auditor=", &Options::auditor},   {"/letterhead=", &Options::letterhead},
      {"/notes=", &Options::notes},
  };
  struct Switch {
    std::string_view name;
    bool Options::*on;
  };
  static constexpr Switch kSwitches[] = {{"/keys", &Options::keys},
                                         {"/inventory", &Options::inventory},
                                         {"/overview", &Options::overview}};
  static constexpr std::string_view kUser = "/user=";
  static constexpr std::string_view kTimeout = "/timeout=";
  Options options;
  for (const std::string& arg : args) {
    // Switches, not names with a value: "/keys=no" is not one, and so is ignored.
    for (const Switch& known : kSwitches) {
      if (arg.size() == known.name.size() && hasName(arg, known.name)) options.*known.on = true;
    }
    if (hasName(arg, kUser)) options.user = arg.substr(kUser.size());
    if (hasName(arg, kTimeout)) {
      if (int value = seconds(std::string_view(arg).substr(kTimeout.size()))) {
        options.timeout = value;
      }
      continue;
    }
    for (const Known& known : kKnown) {
      if (hasName(arg, known.name)) {
        options.*known.value = arg.substr(known.name.size());
        break;
      }
    }
  }
  return options;
}

Audit commandLineAudit(const Options& options, const std::string& signedInUser) {
  Audit audit;
  audit.Customer = options.customer;
  audit.Location = options.location;
  audit.User = options.user.value_or(signedInUser);
  audit.Asset = options.asset;
  audit.Auditor = options.auditor;
  audit.Notes = notesText(options.notes);
  audit.FullKey = options.keys;
  return audit;
}

Letterhead commandLineLetterhead(const Options& options, const std::string& exeFolder,
                                 std::string& note, ReplacementAges* ages) {
  note.clear();
  Cfg cfg;
  if (options.letterhead.empty()) {
    Error unusable;
    cfg = loadCfgFor(exeFolder, &unusable);
    if (unusable) {
      note = letterheadNotUsed(unusable);
      return {};
    }
  } else if (Error err = readCfgFile(options.letterhead, cfg)) {
    note = letterheadNotUsed(err);
    return {};
  }
  Error logoError;
  Letterhead letterhead = letterheadOf(cfg, logoError);
  std::vector<std::string> notes;
  if (logoError) notes.push_back(logoError.text());
  std::vector<std::string> refused;
  pricesOf(cfg, refused);
  const ReplacementAges read = agesOf(cfg, refused);
  if (ages) *ages = read;
  if (!refused.empty()) notes.push_back("Prices left out: " + join(refused, "; "));
  note = join(notes, " ");
  return letterhead;
}

bool letterheadMissed(const Options& options, const std::string& note) {
  return !options.letterhead.empty() && !note.empty();
}

}  // namespace kestrane
