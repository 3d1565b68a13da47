#include "app/settings.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "audit/thresholds.h"
#include "audit/values.h"
#include "base/casemap.h"
#include "base/json_out.h"
#include "base/sys.h"
#include "base/text.h"

namespace kestrane {

namespace {

constexpr std::array<std::string_view, kCfgTexts> kKeys = {"folder",
                                                           "customer",
                                                           "location",
                                                           "auditor",
                                                           "company",
                                                           "line1",
                                                           "line2",
                                                           "line3",
                                                           "logo",
                                                           "accent",
                                                           "priceDesktop",
                                                           "priceNotebook",
                                                           "priceSsd",
                                                           "priceMemory",
                                                           "priceBattery",
                                                           "currency",
                                                           "replaceDesktopYears",
                                                           "replaceNotebookYears"};
// The keys from here on are the letterhead's, written only when one of them holds something.
constexpr size_t kFirstLetterheadKey = 4;
// The keys from here on are the prices and replacement ages, each written only when it holds
// something, so that a file without them stays as it was.
constexpr size_t kFirstPriceKey = 10;
// The one flag among the texts, written only when set.
constexpr std::string_view kInventoryKey = "inventory";

// Four short texts never come near this; a bigger file is not ours, and reading it whole could
// exhaust a 32-bit process, so it counts as malformed.
constexpr uint64_t kMaxCfgBytes = 16u << 20;

// Collects the members of the top-level object without building a document: a file of deeply
// nested arrays would otherwise cost tens of bytes per level.
class CfgReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  // One key's value as found: a text, or nullopt for any other kind of value.
  struct Match {
    bool found = false;
    std::optional<std::string> value;
  };

  Cfg result() const {
    Cfg cfg;
    if (!isObject_) return cfg;
    const auto out = cfgTexts(cfg);
    for (size_t i = 0; i < kKeys.size(); ++i) {
      const Match& match = exact_[i].found ? exact_[i] : folded_[i];
      if (match.found && match.value) *out[i] = *match.value;
    }
    const FlagMatch& inventory = inventoryExact_.found ? inventoryExact_ : inventoryFolded_;
    cfg.Inventory = inventory.found && inventory.value;
    return cfg;
  }

  bool null() override { return scalar(std::nullopt); }
  bool boolean(bool value) override {
    if (depth_ == 1) {
      takeFlag(value);
      flagTaken_ = true;
    }
    return scalar(std::nullopt);
  }
  bool number_integer(number_integer_t) override { return scalar(std::nullopt); }
  bool number_unsigned(number_unsigned_t) override { return scalar(std::nullopt); }
  bool number_float(number_float_t, const string_t&) override { return scalar(std::nullopt); }
  bool binary(binary_t&) override { return scalar(std::nullopt); }
  bool string(string_t& value) override { return scalar(std::move(value)); }

  bool start_object(std::size_t) override {
    if (depth_ == 0) isObject_ = true;
    return open();
  }
  bool start_array(std::size_t) override { return open(); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& name) override {
    if (depth_ == 1) key_ = std::move(name);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    isObject_ = false;
    broken_ = true;
    return false;
  }

  // Why nothing of the text can be used: "empty", "not valid JSON" or "not a JSON object";
  // empty when its object was read.
  std::string unusable(std::string_view json) const {
    if (trimSpace(json).empty()) return "empty";
    if (broken_) return "not valid JSON";
    if (!isObject_) return "not a JSON object";
    return {};
  }

  // Why the text cannot be used as a whole, for a file that must be: unusable's reasons, or
  // "\"<key>\" is not a text" for the first of its keys (as spelled there) whose value is none;
  // empty when nothing is wrong.
  std::string fault(std::string_view json) const {
    std::string why = unusable(json);
    if (why.empty() && !notText_.empty()) why = "\"" + notText_ + "\" is not a text";
    return why;
  }

 private:
  bool scalar(std::optional<std::string> value) {
    if (depth_ == 1) take(std::move(value));
    return true;
  }

  bool open() {
    if (depth_ == 1) take(std::nullopt);
    ++depth_;
    return true;
  }

  bool close() {
    --depth_;
    return true;
  }

  struct FlagMatch {
    bool found = false;
    bool value = false;
  };

  // Runs before take for a true or false; take then calls it again for any other value, which
  // reads as false.
  void takeFlag(bool value) {
    if (key_ == kInventoryKey) {
      inventoryExact_ = {true, value};
    } else if (key_.size() <= 32 && toLower(key_) == kInventoryKey) {
      inventoryFolded_ = {true, value};
    }
  }

  // A later duplicate of a key wins over an earlier one, as a document reader would keep it.
  void take(std::optional<std::string> value) {
    if (!value && notText_.empty() && known()) notText_ = key_;
    if (!flagTaken_) takeFlag(false);
    flagTaken_ = false;
    for (size_t i = 0; i < kKeys.size(); ++i) {
      if (key_ == kKeys[i]) {
        exact_[i] = {true, std::move(value)};
        return;
      }
    }
    // The keys have at most 8 bytes, and lower-casing shrinks a text to a third at the least.
    if (key_.size() > 32) return;
    const std::string lower = toLower(key_);
    for (size_t i = 0; i < kKeys.size(); ++i) {
      if (lower == kKeys[i]) {
        folded_[i] = {true, std::move(value)};
        return;
      }
    }
  }

  // Whether the current key is one of the settings', in any letter case.
  bool known() const {
    if (key_.size() > 32) return false;
    const std::string lower = toLower(key_);
    return std::find(kKeys.begin(), kKeys.end(), lower) != kKeys.end();
  }

  size_t depth_ = 0;
  bool isObject_ = false;
  bool broken_ = false;
  std::string notText_;  // the first known key whose value is no text
  std::string key_;
  std::array<Match, kCfgTexts> exact_;
  std::array<Match, kCfgTexts> folded_;
  FlagMatch inventoryExact_;
  FlagMatch inventoryFolded_;
  bool flagTaken_ = false;  // the value being taken was a true or false, already taken as such
};

}  // namespace

std::array<std::string*, kCfgTexts> cfgTexts(Cfg& cfg) {
  return {&cfg.Folder,       &cfg.Customer,     &cfg.Location,     &cfg.Auditor,
          &cfg.Company,      &cfg.Lines[0],     &cfg.Lines[1],     &cfg.Lines[2],
          &cfg.Logo,         &cfg.Accent,       &cfg.PriceDesktop, &cfg.PriceNotebook,
          &cfg.PriceSsd,     &cfg.PriceMemory,  &cfg.PriceBattery, &cfg.Currency,
          &cfg.DesktopYears, &cfg.NotebookYears};
}

std::string cfgFile(std::string_view folderName) {
  return sys::joinPath(sys::joinPath(sys::getEnv("APPDATA"), folderName), "config.json");
}

namespace {

// decodeCfg, and in fault why the text cannot be used whole (CfgReader::fault); in unusable,
// when not null, why none of it can (CfgReader::unusable).
Cfg decodeWithFault(std::string_view json, std::string& fault, std::string* unusable = nullptr) {
  // The reader takes a NUL byte for the end of the input and ignores whatever follows, yet JSON
  // allows none anywhere.
  if (json.find('\0') != std::string_view::npos) {
    fault = "not valid JSON";
    if (unusable != nullptr) *unusable = fault;
    return {};
  }
  CfgReader reader;
  // sax_parse reports every failure through parse_error rather than by throwing.
  nlohmann::json::sax_parse(json.begin(), json.end(), &reader);
  fault = reader.fault(json);
  if (unusable != nullptr) *unusable = reader.unusable(json);
  return reader.result();
}

}  // namespace

Cfg decodeCfg(std::string_view json) {
  std::string fault;
  return decodeWithFault(json, fault);
}

namespace {

// The settings from the first of the files that can be read; empty settings when none can.
// When that file is there but none of it can be used, unusable (when not null) says why, as
// readCfgFile would; otherwise it is cleared.
Cfg loadFirst(std::initializer_list<const std::string*> files, Error* unusable = nullptr) {
  if (unusable != nullptr) *unusable = Error();
  for (const std::string* file : files) {
    uint64_t size = 0;
    std::string text;
    const bool large = sys::fileSize(*file, size) && size > kMaxCfgBytes;
    if (!large && sys::readFile(*file, text)) continue;
    if (large || text.size() > kMaxCfgBytes) {
      if (unusable != nullptr) *unusable = Error("read " + *file + ": larger than a settings file");
      return {};
    }
    std::string fault;
    std::string why;
    Cfg cfg = decodeWithFault(text, fault, &why);
    if (unusable != nullptr && !why.empty()) *unusable = Error("read " + *file + ": " + why);
    return cfg;
  }
  return {};
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The length of the path's root as a folder's base, the separator after a share included:
// "C:\", "\\server\share\" or a leading separator; 0 for a relative path. A bare "C:" counts as
// relative here: it names a drive's current folder, which is no base to keep a folder against.
size_t rootLength(std::string_view path) {
  size_t root = sys::windowsRootLength(path);
  if (root == 2 && path[1] == ':') return 0;
  const bool share = root > 1 && isSeparator(path[0]);
  if (share && root < path.size() && isSeparator(path[root])) ++root;
  return root;
}

// The path's root with this system's separators, so that "E:/" and "E:\\" are one root.
std::string rootOf(std::string_view path) {
  std::string root(path.substr(0, rootLength(path)));
  for (char& c : root) {
    if (isSeparator(c)) c = sys::kPathSeparator;
  }
  return root;
}

// The folder names after the root, "." and empty ones left out.
std::vector<std::string> segments(std::string_view path) {
  std::vector<std::string> parts;
  size_t at = rootLength(path);
  while (at < path.size()) {
    size_t end = at;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    const std::string_view part = path.substr(at, end - at);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    at = end + 1;
  }
  return parts;
}

// Windows compares names without regard to letter case, and so do we, on every system.
bool sameName(std::string_view a, std::string_view b) { return toLower(a) == toLower(b); }

std::string joined(std::string root, const std::vector<std::string>& parts) {
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) root += sys::kPathSeparator;
    root += parts[i];
  }
  return root;
}

}  // namespace

Cfg loadCfgFrom(const std::string& path, const std::string& legacyPath, Error* unusable) {
  return loadFirst({&path, &legacyPath}, unusable);
}

Cfg loadCfg(Error* unusable) {
  return loadCfgFrom(cfgFile("Kestrane"), cfgFile("OrvantaKestrane"), unusable);
}

std::string relativeFolder(const std::string& folder, const std::string& base) {
  if (rootLength(folder) == 0 || !sameName(rootOf(folder), rootOf(base))) return folder;
  const std::vector<std::string> to = segments(folder);
  const std::vector<std::string> from = segments(base);
  size_t common = 0;
  while (common < to.size() && common < from.size() && sameName(to[common], from[common])) {
    ++common;
  }
  std::vector<std::string> parts(from.size() - common, "..");
  parts.insert(parts.end(), to.begin() + static_cast<std::ptrdiff_t>(common), to.end());
  return parts.empty() ? "." : joined("", parts);
}

std::string resolvedFolder(const std::string& folder, const std::string& base) {
  if (folder.empty() || rootLength(folder) > 0) return folder;
  std::vector<std::string> parts = segments(base);
  for (std::string& part : segments(folder)) {
    if (part != "..") {
      parts.push_back(std::move(part));
    } else if (!parts.empty()) {
      // Above the root there is only the root again, as Windows has it.
      parts.pop_back();
    }
  }
  return joined(rootOf(base), parts);
}

std::string encodeCfg(const Cfg& cfg) {
  Cfg copy = cfg;
  const auto values = cfgTexts(copy);
  size_t count = kFirstLetterheadKey;
  for (size_t i = kFirstLetterheadKey; i < kFirstPriceKey; ++i) {
    if (!values[i]->empty()) count = kFirstPriceKey;
  }
  std::string out;
  JsonOut json(out, {/*indent=*/1, /*webSafe=*/true});
  json.begin('{');
  for (size_t i = 0; i < count; ++i) json.field(kKeys[i], *values[i]);
  for (size_t i = kFirstPriceKey; i < kKeys.size(); ++i) {
    if (!values[i]->empty()) json.field(kKeys[i], *values[i]);
  }
  if (cfg.Inventory) json.field(kInventoryKey, true);
  json.end();
  return out;
}

Error Cfg::saveTo(const std::string& path) const {
  // A failure to make the folder shows again, more precisely, as the write's failure.
  if (const std::string folder = sys::parentFolder(path); !folder.empty()) {
    sys::makeFolders(folder);
  }
  // A name of this process's own, so that two copies of the program saving at once cannot write
  // into one temporary file.
  const std::string temporary = path + "." + std::to_string(sys::processId()) + ".tmp";
  Error err = sys::writeFile(temporary, encodeCfg(*this));
  if (!err) err = sys::replaceFile(temporary, path);
  if (err) sys::removeFile(temporary);
  return err;
}

Error Cfg::save() const { return saveTo(cfgFile("Kestrane")); }

namespace {

// Whether a new file can be made in folder. The probe is a name of its own that must not exist
// yet: under one fixed name, another copy of the program probing the same pen drive or share at
// that moment (or a folder left by one) made a writable folder look read-only.
bool canWriteIn(const std::string& folder) {
  static std::atomic<unsigned> count{0};
  std::random_device entropy;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const std::string probe = sys::joinPath(
        folder, "~kestrane-" + std::to_string(sys::processId()) + "-" + std::to_string(count++) +
                    "-" + std::to_string(entropy()) + ".tmp");
    // Someone else's: not ours to write through or remove.
    if (sys::exists(probe)) continue;
    const unsigned long code = sys::writeNew(probe, "x");
    // A file made before the write failed (a full disk) is ours to take away again.
    sys::removeFile(probe);
    return code == 0;
  }
  return false;
}

bool isOwnFolder(const std::string& exeFolder) {
  if (exeFolder.empty()) return false;
  std::string lower = toLower(exeFolder);
  // Windows takes '/' as a separator too.
  for (char& c : lower) {
    if (c == '/') c = '\\';
  }
  for (std::string_view part :
       {"\\downloads", "\\program files", "\\appdata\\local\\temp", "\\desktop"}) {
    if (lower.find(part) != std::string::npos) return false;
  }
  // A write-protected pen drive or install folder only shows when something is written.
  return canWriteIn(exeFolder);
}

}  // namespace

std::string defaultFolderFor(const std::string& exeFolder, const std::string& userProfile) {
  if (isOwnFolder(exeFolder)) return sys::joinPath(exeFolder, "Audit Reports");
  return sys::joinPath(sys::joinPath(sys::joinPath(userProfile, "Documents"), "Kestrane"),
                       "Audit Reports");
}

std::string defaultFolder() {
  return defaultFolderFor(sys::exeFolder(), sys::getEnv("USERPROFILE"));
}

Error readyFolder(const std::string& path) {
  // Whatever stands in the way (a file, a missing drive) shows in the one message below.
  (void)sys::makeFolders(path);
  // Only a folder may be opened: handed to the shell, a program file of that name would run.
  if (path.empty() || !sys::isFolder(path)) return Error("Not a folder: " + path);
  return {};
}

std::string programCfgFile(const std::string& exeFolder) {
  if (exeFolder.empty()) return {};
  std::string beside = sys::joinPath(exeFolder, "Kestrane.json");
  // A file that is there is the technician's, wherever the program runs and whether or not it can
  // be written: taken for absent, its values would be lost and the names typed on this PC left in
  // its APPDATA.
  if (sys::exists(beside) || isOwnFolder(exeFolder)) return beside;
  return {};
}

Cfg loadCfgFor(const std::string& exeFolder, Error* unusable) {
  const std::string beside = programCfgFile(exeFolder);
  if (beside.empty()) return loadCfg(unusable);
  const std::string current = cfgFile("Kestrane");
  const std::string legacy = cfgFile("OrvantaKestrane");
  Cfg cfg = loadFirst({&beside, &current, &legacy}, unusable);
  cfg.Folder = resolvedFolder(cfg.Folder, exeFolder);
  cfg.Logo = resolvedFolder(cfg.Logo, exeFolder);
  return cfg;
}

Error Cfg::saveFor(const std::string& exeFolder) const {
  const std::string beside = programCfgFile(exeFolder);
  if (beside.empty()) return save();
  Cfg stored = *this;
  stored.Folder = relativeFolder(Folder, exeFolder);
  stored.Logo = relativeFolder(Logo, exeFolder);
  return stored.saveTo(beside);
}

std::string settingsFileFor(const std::string& exeFolder) {
  std::string beside = programCfgFile(exeFolder);
  return beside.empty() ? cfgFile("Kestrane") : beside;
}

Error readCfgFile(const std::string& path, Cfg& cfg) {
  std::string text;
  if (Error err = sys::readFile(path, text, kMaxCfgBytes + 1)) return err;
  if (text.size() > kMaxCfgBytes) return Error("read " + path + ": larger than a settings file");
  std::string fault;
  Cfg read = decodeWithFault(text, fault);
  if (!fault.empty()) return Error("read " + path + ": " + fault);
  cfg = std::move(read);
  cfg.Logo = resolvedFolder(cfg.Logo, sys::parentFolder(path));
  return {};
}

Letterhead letterheadOf(const Cfg& cfg, Error& logoError) {
  Letterhead letterhead;
  letterhead.company = cfg.Company;
  letterhead.lines = cfg.Lines;
  if (isColour(cfg.Accent)) letterhead.accent = cfg.Accent;
  std::vector<std::string> refused;
  letterhead.prices = pricesOf(cfg, refused);
  logoError = readLogo(cfg.Logo, letterhead);
  return letterhead;
}

Prices pricesOf(const Cfg& cfg, std::vector<std::string>& refused) {
  Prices prices;
  const struct {
    const char* name;
    const std::string& text;
    std::optional<double>& price;
  } items[] = {
      {"desktop price", cfg.PriceDesktop, prices.desktop},
      {"notebook price", cfg.PriceNotebook, prices.notebook},
      {"SSD upgrade price", cfg.PriceSsd, prices.ssd},
      {"memory upgrade price", cfg.PriceMemory, prices.memory},
      {"battery price", cfg.PriceBattery, prices.battery},
  };
  for (const auto& item : items) {
    if (Error err = readPrice(item.name, item.text, item.price)) refused.push_back(err.text());
  }
  if (Error err = readCurrency(cfg.Currency, prices.currency)) refused.push_back(err.text());
  return prices;
}

ReplacementAges agesOf(const Cfg& cfg, std::vector<std::string>& refused) {
  ReplacementAges ages;
  const auto read = [&](const char* kind, const std::string& text, int& years) {
    const std::string_view t = trimSpace(text);
    if (t.empty()) return;
    if (t.size() <= 2 && allDigits(t)) {
      const int n = atoi(t);
      if (n >= kReplaceYearsMin && n <= kReplaceYearsMax) {
        years = n;
        return;
      }
    }
    refused.push_back("the " + std::string(kind) +
                      " replacement age is not a whole number of years from " +
                      std::to_string(kReplaceYearsMin) + " to " + std::to_string(kReplaceYearsMax));
  };
  read("desktop", cfg.DesktopYears, ages.desktop);
  read("notebook", cfg.NotebookYears, ages.notebook);
  return ages;
}

Error keepLogo(const std::string& chosen, const std::string& settingsFile, std::string& kept) {
  Letterhead checked;
  if (Error err = readLogo(chosen, checked)) return err;
  const std::string folder = sys::parentFolder(settingsFile);
  if (!folder.empty()) (void)sys::makeFolders(folder);
  const char* name = checked.logoType == "image/png" ? "Kestrane logo.png" : "Kestrane logo.jpg";
  const std::string copy = sys::joinPath(folder, name);
  // Chosen again where it is kept already: nothing to copy.
  if (copy != chosen) {
    if (Error err = sys::writeFileWhole(copy, checked.logo)) return err;
  }
  kept = copy;
  return {};
}

}  // namespace kestrane
