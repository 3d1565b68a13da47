#include "run/overviews.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audit/audit.h"
#include "audit/pc_identity.h"
#include "base/casemap.h"
#include "base/sys.h"
#include "base/text.h"
#include "report/json_read.h"
#include "report/overview.h"
#include "run/names.h"

namespace kestrane {

namespace {

// Customers are the same after trimming, letter case aside.
std::string customerKey(std::string_view customer) { return toLower(trimSpace(customer)); }

// One readable data file: its audit without the lists no overview shows, which a site of
// thousands of files would otherwise hold all at once.
struct ReadFile : SiteFile {
  std::string key;  // customerKey
};

// One data file that could not be read, with what tells whose it is.
struct UnreadFile : UnplacedFile {
  bool claimed = false;  // its contents name its customer (claimedKey)
  std::string claimedKey;
  bool named = false;  // its file name names a customer, made safe (namedSafe, lower case)
  std::string namedSafe;
};

struct Folder {
  std::vector<ReadFile> read;
  std::vector<UnreadFile> unread;
};

// Reads every data file of the folder. Files that are neither named nor made as data files
// (the settings file beside the program, another tool's JSON) are none of the overview's
// business and are passed over.
Error scan(const std::string& folder, Folder& out) {
  std::vector<std::string> names;
  if (Error err = sys::listFiles(folder, names)) return err;
  std::sort(names.begin(), names.end());
  std::string text;
  for (std::string& name : names) {
    if (!isDataFileName(name)) continue;
    UnreadFile unread;
    if (Error err = sys::readFile(sys::joinPath(folder, name), text, kDataFileLimit + 1)) {
      unread.reason = err.text();
    } else if (text.size() > kDataFileLimit) {
      unread.reason = "larger than " + std::to_string(kDataFileLimit >> 20) + " MB";
    } else {
      Audit audit;
      if (Error err = parseAuditSummary(text, audit)) {
        unread.reason = err.text();
        std::string customer;
        unread.claimed = claimsDataFile(text, customer);
        unread.claimedKey = customerKey(customer);
      } else {
        std::vector<RAMStick>().swap(audit.RAM);
        ReadFile file;
        file.key = customerKey(audit.Customer);
        file.audit = std::move(audit);
        // The page's link to the report is there only when the report is.
        const std::string page = pageNameOf(name);
        if (sys::exists(sys::joinPath(folder, page))) file.report = page;
        file.name = std::move(name);
        out.read.push_back(std::move(file));
        continue;
      }
    }
    if (!unread.claimed && !auditNamed(name)) continue;
    AuditName named;
    unread.named = parseAuditName(name, named);
    unread.namedSafe = toLower(named.customer);
    unread.name = std::move(name);
    out.unread.push_back(std::move(unread));
  }
  std::string().swap(text);
  return {};
}

bool later(const SiteFile& a, const SiteFile& b) {
  if (a.audit.Date != b.audit.Date) return a.audit.Date > b.audit.Date;
  return a.name > b.name;
}

Site siteOf(const Folder& folder, const std::string& key) {
  Site site;
  std::map<std::string, size_t> byIdentity;
  for (const ReadFile& f : folder.read) {
    if (f.key != key) continue;
    site.files.push_back(&f);
    const std::string identity = pcIdentity(f.audit);
    size_t at = site.pcs.size();
    // An audit of no known identity is the same as no other.
    if (!identity.empty()) at = byIdentity.try_emplace(identity, site.pcs.size()).first->second;
    if (at == site.pcs.size()) site.pcs.emplace_back();
    SitePc& pc = site.pcs[at];
    ++pc.audits;
    if (!pc.latest || later(f, *pc.latest)) pc.latest = &f;
  }
  const SiteFile* newest = nullptr;
  for (const SiteFile* f : site.files) {
    if (!newest || later(*f, *newest)) newest = f;
  }
  if (newest) site.customer = trimmed(newest->audit.Customer);
  std::sort(site.pcs.begin(), site.pcs.end(), [](const SitePc& a, const SitePc& b) {
    const std::string x = toLower(a.latest->audit.Computer);
    const std::string y = toLower(b.latest->audit.Computer);
    return x != y ? x < y : a.latest->name < b.latest->name;
  });
  return site;
}

// Where each unreadable file goes, among the overviews of keys (customerKey each): the customer
// its contents name, else the one customer of keys whose name made safe starts its file name.
// Never a guess: a file that fits no overview, or several, is unplaced.
void placeUnread(const Folder& folder, const std::vector<std::string>& keys,
                 std::map<std::string, std::vector<const UnplacedFile*>>& by,
                 std::vector<UnplacedFile>* unplaced,
                 const std::map<std::string, std::string>& spelled) {
  for (const UnreadFile& u : folder.unread) {
    std::vector<std::string> fits;
    for (const std::string& key : keys) {
      const auto safe = [&] {
        return toLower(SafeName(spelled.count(key) ? spelled.at(key) : key));
      };
      if (u.claimed ? u.claimedKey == key : u.named && safe() == u.namedSafe) {
        fits.push_back(key);
      }
    }
    if (fits.size() == 1) {
      by[fits.front()].push_back(&u);
    } else if (unplaced) {
      unplaced->push_back({u.name, u.reason});
    }
  }
}

// The overviews of keys from one scan: each customer's page, or "" for a key with no readable
// file and no unreadable one placed with it.
struct Built {
  std::string key;
  Site site;
};

std::vector<Built> build(const Folder& folder, const std::vector<std::string>& keys,
                         std::vector<UnplacedFile>* unplaced, std::string_view given = {}) {
  // A customer with no readable file is spelled as its overview was asked for.
  std::map<std::string, std::string> spelled{{customerKey(given), trimmed(given)}};
  std::vector<Built> built;
  for (const std::string& key : keys) {
    built.push_back({key, siteOf(folder, key)});
    if (!built.back().site.files.empty()) spelled[key] = built.back().site.customer;
  }
  std::map<std::string, std::vector<const UnplacedFile*>> by;
  placeUnread(folder, keys, by, unplaced, spelled);
  for (Built& b : built) b.site.unread = by[b.key];
  return built;
}

std::vector<std::string> keysOf(const Folder& folder) {
  std::vector<std::string> keys;
  for (const ReadFile& f : folder.read) keys.push_back(f.key);
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

}  // namespace

Error overviewPage(const std::string& folder, std::string_view customer, DateTime now,
                   std::string& page, std::vector<UnplacedFile>* unplaced,
                   const Letterhead& letterhead) {
  Folder files;
  if (Error err = scan(folder, files)) return err;
  const std::string key = customerKey(customer);
  std::vector<std::string> keys = keysOf(files);
  if (!std::binary_search(keys.begin(), keys.end(), key)) {
    keys.insert(std::lower_bound(keys.begin(), keys.end(), key), key);
  }
  for (Built& b : build(files, keys, unplaced, customer)) {
    if (b.key != key) continue;
    if (b.site.customer.empty()) b.site.customer = trimmed(customer);
    page = overviewHtml(b.site, now, letterhead);
  }
  return {};
}

Error WriteOverview(const std::string& folder, std::string_view customer, DateTime now,
                    std::string& path, std::vector<UnplacedFile>* unplaced,
                    const Letterhead& letterhead) {
  path.clear();
  std::string page;
  if (Error err = overviewPage(folder, customer, now, page, unplaced, letterhead)) return err;
  const std::string target = sys::joinPath(folder, OverviewName(customer));
  if (Error err = sys::writeFileWhole(target, page)) return err;
  path = target;
  return {};
}

Error WriteOverviews(const std::string& folder, DateTime now, std::vector<OverviewResult>& results,
                     std::vector<UnplacedFile>* unplaced, const Letterhead& letterhead) {
  results.clear();
  Folder files;
  if (Error err = scan(folder, files)) return err;
  std::vector<Built> built = build(files, keysOf(files), unplaced);
  // Windows compares file names without letter case.
  std::map<std::string, int> taken;
  for (const Built& b : built) ++taken[toLower(OverviewName(b.site.customer))];
  for (const Built& b : built) {
    OverviewResult result;
    result.customer = b.site.customer;
    const std::string name = OverviewName(b.site.customer);
    if (taken[toLower(name)] > 1) {
      result.error = Error("write " + sys::joinPath(folder, name) +
                           ": another customer's overview would take the same file name");
    } else {
      const std::string target = sys::joinPath(folder, name);
      result.error = sys::writeFileWhole(target, overviewHtml(b.site, now, letterhead));
      if (!result.error) result.path = target;
    }
    results.push_back(std::move(result));
  }
  return {};
}

}  // namespace kestrane
