#include "base/sys.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "base/text.h"

namespace kestrane::sys {

std::string consoleText(std::string bytes) { return utf8Lines(std::move(bytes), oemText); }

Error makeFolders(const std::string& path) {
  return makeFolders(path, FolderSystem{exists, isFolder, makeFolder, parentFolder, isRoot});
}

Error makeFolders(const std::string& path, const FolderSystem& system) {
  // Walk up to the first entry that exists, then make the missing ones top down. A missing root
  // (a drive that is not there, a share that cannot be reached) is not tried: its error would
  // name "\\" or "Q:\" alone, and the folder asked for is what the reader knows.
  std::vector<std::string> missing;
  for (std::string p = path; !p.empty() && !system.exists(p); p = system.parentFolder(p)) {
    if (!missing.empty() && system.isRoot(p)) break;
    missing.push_back(p);
  }
  if (missing.empty()) {
    if (system.isFolder(path)) return {};
    // Something else is in the way: let the system say what.
    missing.push_back(path);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (const unsigned long code = system.makeFolder(*it)) {
      // Another program may have made it meanwhile, and "a/.." exists once "a" does.
      if (!system.isFolder(*it)) return pathError("mkdir", *it, code);
    }
  }
  return {};
}

namespace {

bool isWindowsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

size_t windowsRootLength(std::string_view path) {
  if (path.size() >= 2 && isWindowsSeparator(path[0]) && isWindowsSeparator(path[1])) {
    // A share: two names after the two separators.
    size_t end = 2;
    for (int name = 0; name < 2; ++name) {
      while (end < path.size() && isWindowsSeparator(path[end])) ++end;
      while (end < path.size() && !isWindowsSeparator(path[end])) ++end;
    }
    return end;
  }
  if (path.size() >= 2 && path[1] == ':') {
    return path.size() >= 3 && isWindowsSeparator(path[2]) ? 3 : 2;
  }
  return !path.empty() && isWindowsSeparator(path[0]) ? 1 : 0;
}

std::string windowsParentFolder(std::string_view path) {
  const size_t root = windowsRootLength(path);
  size_t end = path.size();
  while (end > root && isWindowsSeparator(path[end - 1])) --end;
  if (end <= root) return {};
  size_t cut = end;
  while (cut > root && !isWindowsSeparator(path[cut - 1])) --cut;
  // Separators before the last name, but not a drive root's own.
  while (cut > root && isWindowsSeparator(path[cut - 1])) --cut;
  return std::string(path.substr(0, cut));
}

bool windowsRoot(std::string_view path) {
  const size_t root = windowsRootLength(path);
  if (root == 0) return false;
  for (size_t i = root; i < path.size(); ++i) {
    if (!isWindowsSeparator(path[i])) return false;
  }
  return true;
}

RoomLimit& roomLimit() {
  static RoomLimit limit;
  return limit;
}

namespace {

// A short name of its own beside path: the report's name is long already, and a folder deep
// enough would put a longer one beyond what Windows opens. The process id and a count keep two
// writers apart.
std::string temporaryBeside(const std::string& path) {
  static std::atomic<unsigned> count{0};
  return joinPath(parentFolder(path), "~kestrane-" + std::to_string(processId()) + "-" +
                                          std::to_string(count++) + ".tmp");
}

}  // namespace

Error writeFileWhole(const std::string& path, std::string_view data) {
  const std::string temporary = temporaryBeside(path);
  // Left behind by a dead process with the same id.
  removeFile(temporary);
  unsigned long code = writeNew(temporary, data);
  if (code == 0) code = renameOver(temporary, path);
  if (code == 0) return {};
  removeFile(temporary);
  // The temporary name means nothing to the reader; the file they asked for does.
  return pathError("write", path, code);
}

Error writeTogether(std::span<const FileData> files) {
  std::vector<std::string> temporaries;
  size_t named = 0;  // files[0..named) are at their paths
  const auto undo = [&] {
    for (size_t i = 0; i < temporaries.size(); ++i)
      removeFile(i < named ? files[i].path : temporaries[i]);
  };
  try {
    // Every name is made before the first rename: nothing that allocates lies between the
    // renames but the renames themselves.
    for (const FileData& file : files) temporaries.push_back(temporaryBeside(file.path));
    for (size_t i = 0; i < files.size(); ++i) {
      removeFile(temporaries[i]);  // left behind by a dead process with the same id
      if (const unsigned long code = writeNew(temporaries[i], files[i].data)) {
        undo();
        return pathError("write", files[i].path, code);
      }
    }
    for (; named < files.size(); ++named) {
      if (const unsigned long code = renameNew(temporaries[named], files[named].path)) {
        undo();
        return pathError("write", files[named].path, code);
      }
    }
  } catch (...) {
    undo();
    throw;
  }
  return {};
}

size_t roomFor(const std::string& path, size_t wanted) {
  RoomLimit& limit = roomLimit();
  std::lock_guard<std::mutex> hold(limit.lock);
  if (!limit.active || !path.starts_with(limit.folder)) return wanted;
  const size_t granted = static_cast<size_t>(std::min<uint64_t>(wanted, limit.room));
  limit.room -= granted;
  return granted;
}

TempFile::TempFile(TempFile&& other) noexcept
    : file_(std::move(other.file_)), path_(std::exchange(other.path_, {})) {}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
  if (this != &other) {
    remove();
    file_ = std::move(other.file_);
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

void TempFile::remove() {
  if (path_.empty()) return;
  // Closed first: Windows deletes no file that is still open without shared deleting.
  file_.reset();
  removeFile(path_);
  path_.clear();
}

std::string randomName(std::string_view prefix, std::string_view suffix) {
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(randomNumber()));
  std::string name(prefix);
  return name.append(digits).append(suffix);
}

}  // namespace kestrane::sys
