#include "run/overviews.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audit/audit.h"
#include "audit/pc_identity.h"
#include "audit/thresholds.h"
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
  std::vector<std::string> names;  // of every data file, sorted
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
    out.names.push_back(name);
    UnreadFile unread;
    bool begun = false;
    const std::string path = sys::joinPath(folder, name);
    Audit audit;
    // Its start first: a data file that holds its long lists last (as this version writes them)
    // has there all that the overview reads, so a folder of thousands is read in a fraction of
    // its size. Anything else, a start that does not read included, is read whole.
    Error err = sys::readFile(path, text, kDataFileStart);
    bool summarised = false;
    if (!err && text.size() == kDataFileStart) {
      uint64_t size = 0;
      summarised =
          sys::fileSize(path, size) && size <= kDataFileLimit && !parseAuditSummary(text, audit);
      if (!summarised) err = sys::readFile(path, text, kDataFileLimit + 1);
    }
    if (err) {
      unread.reason = err.text();
    } else if (text.size() > kDataFileLimit) {
      unread.reason = "larger than " + std::to_string(kDataFileLimit >> 20) + " MB";
    } else {
      if (Error refused = summarised ? Error() : parseAuditSummary(text, audit)) {
        unread.reason = refused.text();
        std::string customer;
        unread.claimed = claimsDataFile(text, customer);
        unread.claimedKey = customerKey(customer);
        // One cut short says whose it is nowhere it can be read, but it is a data file all
        // the same: named wherever it goes, whatever its file name.
        begun = !unread.claimed && beginsAsDataFile(text);
      } else {
        // The page's link to the report is there only when the report is.
        std::string page = pageNameOf(name);
        if (!sys::exists(sys::joinPath(folder, page))) page.clear();
        ReadFile file;
        file.key = customerKey(audit.Customer);
        static_cast<SiteFile&>(file) =
            siteFileOf(std::move(name), std::move(page), std::move(audit));
        out.read.push_back(std::move(file));
        continue;
      }
    }
    if (!unread.claimed && !begun && !auditNamed(name)) continue;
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

// The latest date an audit of the folder may bear to be believed: kClockAheadHours after the
// run's clock, or after the second newest PC's latest audit when that is later, so that a run on
// a PC whose clock is behind does not doubt every other PC, while the clock of one PC that is
// ahead never vouches for itself. The zero time, for no limit, when the run's clock is unknown.
DateTime believable(const Folder& folder, DateTime now) {
  if (now.isZero()) return {};
  std::map<std::string, DateTime> newest;  // of each PC
  std::vector<DateTime> dates;             // of each PC, and of each audit of no identity
  for (const ReadFile& f : folder.read) {
    const std::string identity = pcIdentity(f.audit);
    if (identity.empty()) {
      dates.push_back(f.audit.Date);
    } else {
      DateTime& date = newest[identity];
      date = std::max(date, f.audit.Date);
    }
  }
  for (const auto& [identity, date] : newest) dates.push_back(date);
  std::sort(dates.begin(), dates.end(), std::greater<>());
  if (dates.size() >= 2) now = std::max(now, dates[1]);
  return now.plusSeconds(int64_t{kClockAheadHours} * 3600);
}

bool ahead(const ReadFile& f, DateTime limit) { return !limit.isZero() && f.audit.Date > limit; }

// The latest audit of each PC (pcIdentity) in the whole folder, whoever its customer; audits
// dated after limit are none.
using Latest = std::map<std::string, const ReadFile*>;

Latest latestOf(const Folder& folder, DateTime limit) {
  Latest latest;
  for (const ReadFile& f : folder.read) {
    if (ahead(f, limit)) continue;
    const std::string identity = pcIdentity(f.audit);
    if (identity.empty()) continue;
    const ReadFile*& at = latest[identity];
    if (!at || later(f, *at)) at = &f;
  }
  return latest;
}

// The site of one customer, without the audits dated after limit (site.ahead). A PC belongs to the
// customer of its latest audit in the folder alone: its audits for another customer before are left
// out, and go to *moved when that is given.
Site siteOf(const Folder& folder, const std::string& key, const Latest& latest, DateTime limit,
            std::vector<MovedPc>* moved = nullptr) {
  Site site;
  // The rows of each identity, and the audits of each row: an audit joins the row of an audit of
  // the same PC (isSamePC), which only audits of its identity can be.
  std::map<std::string, std::vector<size_t>> byIdentity;
  std::vector<std::vector<const Audit*>> audits;
  // Spelled as its newest audit spells it, also when its PCs have all gone to others.
  const SiteFile* newest = nullptr;
  for (const ReadFile& f : folder.read) {
    if (ahead(f, limit)) {
      if (f.key == key) site.ahead.push_back(&f);
      continue;
    }
    if (f.key == key && (!newest || later(f, *newest))) newest = &f;
    const std::string identity = pcIdentity(f.audit);
    const auto at = identity.empty() ? latest.end() : latest.find(identity);
    const bool elsewhere = at != latest.end() && at->second->key != f.key;
    if (elsewhere && moved && at->second->key == key) {
      MovedPc pc{identity, at->second->audit.Computer, trimmed(f.audit.Customer)};
      const auto same = [&](const MovedPc& m) {
        return m.identity == pc.identity && customerKey(m.from) == f.key;
      };
      if (std::none_of(moved->begin(), moved->end(), same)) moved->push_back(std::move(pc));
    }
    if (f.key != key || elsewhere) continue;
    site.files.push_back(&f);
    size_t index = site.pcs.size();
    // An audit of no known identity is the same as no other.
    if (!identity.empty()) {
      std::vector<size_t>& rows = byIdentity[identity];
      for (size_t row : rows) {
        const auto same = [&](const Audit* a) { return isSamePC(*a, f.audit); };
        if (std::any_of(audits[row].begin(), audits[row].end(), same)) {
          index = row;
          break;
        }
      }
      if (index == site.pcs.size()) rows.push_back(index);
    }
    if (index == site.pcs.size()) {
      site.pcs.emplace_back();
      audits.emplace_back();
    }
    audits[index].push_back(&f.audit);
    SitePc& pc = site.pcs[index];
    if (pc.audits++ == 0 || f.audit.Date < pc.first) pc.first = f.audit.Date;
    if (!pc.latest || later(f, *pc.latest)) pc.latest = &f;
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
                         std::vector<UnplacedFile>* unplaced, std::string_view given = {},
                         std::vector<MovedPc>* moved = nullptr, DateTime now = {}) {
  const DateTime limit = believable(folder, now);
  const Latest latest = latestOf(folder, limit);
  // A customer with no readable file is spelled as its overview was asked for.
  std::map<std::string, std::string> spelled{{customerKey(given), trimmed(given)}};
  std::vector<Built> built;
  for (const std::string& key : keys) {
    built.push_back(
        {key, siteOf(folder, key, latest, limit, key == customerKey(given) ? moved : nullptr)});
    if (!built.back().site.customer.empty()) spelled[key] = built.back().site.customer;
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

// The page of one customer from one reading of the folder, into files; into clashing, the other
// customers of the folder whose overviews would take its file name (their names made safe are
// the same), as spelled on their overviews.
void pageOf(const Folder& files, std::string_view customer, DateTime now, std::string& page,
            std::vector<UnplacedFile>* unplaced, const Letterhead& letterhead,
            std::vector<std::string>* clashing = nullptr, std::vector<MovedPc>* moved = nullptr) {
  const std::string key = customerKey(customer);
  std::vector<std::string> keys = keysOf(files);
  if (!std::binary_search(keys.begin(), keys.end(), key)) {
    keys.insert(std::lower_bound(keys.begin(), keys.end(), key), key);
  }
  // Windows compares file names without letter case.
  const std::string name = toLower(OverviewName(customer));
  for (Built& b : build(files, keys, unplaced, customer, moved, now)) {
    if (b.key != key) {
      if (clashing && toLower(OverviewName(b.site.customer)) == name) {
        clashing->push_back(b.site.customer);
      }
      continue;
    }
    if (b.site.customer.empty()) b.site.customer = trimmed(customer);
    page = overviewHtml(b.site, now, letterhead);
  }
}

// Removes the overview at path that can no longer be made, so that none is left that looks
// current; only a file Kestrane made as an overview, never another under that name. Whether it
// was removed.
bool removeStaleOverview(const std::string& path) {
  std::string page;
  if (sys::readFile(path, page, kDataFileLimit) || !isOverviewPage(page)) return false;
  sys::removeFile(path);
  return !sys::exists(path);
}

// The error of an overview whose file name another customer's would take; the overview there,
// made by Kestrane, is removed.
Error clashError(const std::string& target, const std::vector<std::string>& customers) {
  std::string text = "write " + target + ": the overviews of";
  for (size_t i = 0; i < customers.size(); ++i) {
    text += (i == 0 ? " \"" : i + 1 == customers.size() ? " and \"" : ", \"") + customers[i] + "\"";
  }
  text += " would take the same file name";
  if (removeStaleOverview(target)) text += "; the one there was removed";
  return Error(std::move(text));
}

// Whether the folder holds a data file now that was not there when read (sorted names).
Error arrivedSince(const std::string& folder, const std::vector<std::string>& read, bool& arrived) {
  std::vector<std::string> names;
  if (Error err = sys::listFiles(folder, names)) return err;
  arrived = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    return isDataFileName(name) && !std::binary_search(read.begin(), read.end(), name);
  });
  return {};
}

}  // namespace

std::function<void()>& overviewWritePause() {
  static std::function<void()> pause;
  return pause;
}

Error overviewPage(const std::string& folder, std::string_view customer, DateTime now,
                   std::string& page, std::vector<UnplacedFile>* unplaced,
                   const Letterhead& letterhead) {
  Folder files;
  if (Error err = scan(folder, files)) return err;
  pageOf(files, customer, now, page, unplaced, letterhead);
  return {};
}

Error WriteOverview(const std::string& folder, std::string_view customer, DateTime now,
                    std::string& path, std::vector<UnplacedFile>* unplaced,
                    const Letterhead& letterhead, std::vector<MovedPc>* moved) {
  path.clear();
  const std::string target = sys::joinPath(folder, OverviewName(customer));
  const size_t unplacedBefore = unplaced ? unplaced->size() : 0;
  for (int pass = 0; pass < kOverviewPasses; ++pass) {
    if (unplaced) unplaced->resize(unplacedBefore);
    if (moved) moved->clear();
    Folder files;
    if (Error err = scan(folder, files)) return err;
    std::string page;
    std::vector<std::string> clashing;
    pageOf(files, customer, now, page, unplaced, letterhead, &clashing, moved);
    // Neither customer's overview may replace the other's.
    if (!clashing.empty()) {
      clashing.insert(clashing.begin(), trimmed(customer));
      return clashError(target, clashing);
    }
    std::vector<ReadFile>().swap(files.read);
    if (overviewWritePause()) overviewWritePause()();
    if (Error err = sys::writeFileWhole(target, page)) return err;
    bool arrived = false;
    if (Error err = arrivedSince(folder, files.names, arrived)) return err;
    if (!arrived) {
      path = target;
      return {};
    }
  }
  return Error("write " + target + ": new data files kept arriving while it was made (" +
               std::to_string(kOverviewPasses) + " times)");
}

Error WriteOverviews(const std::string& folder, DateTime now, std::vector<OverviewResult>& results,
                     std::vector<UnplacedFile>* unplaced, const Letterhead& letterhead) {
  results.clear();
  Folder files;
  if (Error err = scan(folder, files)) return err;
  std::vector<Built> built = build(files, keysOf(files), unplaced, {}, nullptr, now);
  // Windows compares file names without letter case.
  std::map<std::string, int> taken;
  for (const Built& b : built) ++taken[toLower(OverviewName(b.site.customer))];
  for (const Built& b : built) {
    OverviewResult result;
    result.customer = b.site.customer;
    const std::string name = OverviewName(b.site.customer);
    if (taken[toLower(name)] > 1) {
      std::string text = "write " + sys::joinPath(folder, name) +
                         ": another customer's overview would take the same file name";
      if (removeStaleOverview(sys::joinPath(folder, name))) text += "; the one there was removed";
      result.error = Error(std::move(text));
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
