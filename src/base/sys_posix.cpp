#include "base/sys_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

#include "base/sys.h"
#include "base/text.h"

namespace kestrane::sys {

const char kPathSeparator = '/';

void FdTraits::close(int fd) { ::close(fd); }

std::string getEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

Error setEnv(const std::string& name, const std::string& value) {
  int rc = value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
  if (rc != 0) return Error("set " + name + ": " + errorText(errno));
  return {};
}

std::string tempFolder() {
  std::string dir = getEnv("TMPDIR");
  return dir.empty() ? "/tmp" : dir;
}

unsigned long processId() { return static_cast<unsigned long>(getpid()); }

namespace {

// Writes all of data to fd at its position (at the end for O_APPEND); 0 or the error code.
int writeAll(int fd, const std::string& path, std::string_view data) {
  while (!data.empty()) {
    const size_t room = roomFor(path, data.size());
    if (room == 0) return ENOSPC;
    const ssize_t written = ::write(fd, data.data(), room);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

// Writes data into a file opened with flags, then closes it; 0 or the error code.
int writeAndClose(const std::string& path, int flags, std::string_view data, bool sync) {
  UniqueFd file(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644));
  if (!file) return errno;
  if (const int code = writeAll(file.get(), path, data)) return code;
  if (sync && fsync(file.get()) != 0) return errno;
  // Some file systems report a failed write-back only here.
  if (::close(file.release()) != 0) return errno;
  return 0;
}

// Appends to data what readSome(buffer, size, offset) gives until maxBytes or the end; on a
// failure data is cleared and the error names the read of path.
template <class ReadSome>
Error readUpTo(std::string& data, size_t maxBytes, const std::string& path, ReadSome readSome) {
  char buffer[65536];
  while (data.size() < maxBytes) {
    const ssize_t got = readSome(buffer, std::min(sizeof buffer, maxBytes - data.size()),
                                 static_cast<off_t>(data.size()));
    if (got == 0) return {};
    if (got < 0) {
      if (errno == EINTR) continue;
      // A folder opens fine and fails here with EISDIR.
      const int code = errno;
      data.clear();
      return pathError("read", path, code);
    }
    data.append(buffer, static_cast<size_t>(got));
  }
  return {};
}

}  // namespace

Error writeFile(const std::string& path, std::string_view data) {
  if (const int code = writeAndClose(path, O_TRUNC, data, /*sync=*/false)) {
    return pathError("write", path, code);
  }
  return {};
}

unsigned long writeNew(const std::string& path, std::string_view data) {
  return static_cast<unsigned long>(writeAndClose(path, O_EXCL, data, /*sync=*/true));
}

unsigned long renameOver(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : static_cast<unsigned long>(errno);
}

unsigned long renameNew(const std::string& from, const std::string& to) {
  // rename replaces whatever is at to; link never does, and fails with EEXIST instead.
  if (link(from.c_str(), to.c_str()) != 0) return static_cast<unsigned long>(errno);
  unlink(from.c_str());
  return 0;
}

Error readFile(const std::string& path, std::string& data, size_t maxBytes) {
  data.clear();
  // O_NONBLOCK: opening a pipe for reading would otherwise wait for a writer, and a terminal for
  // its line; a regular file reads the same either way.
  UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file) return pathError("read", path, errno);
  struct stat info;
  if (fstat(file.get(), &info) != 0) return pathError("read", path, errno);
  if (!S_ISREG(info.st_mode)) return notRegularFile(path);
  if (info.st_size > 0) data.reserve(std::min(static_cast<size_t>(info.st_size), maxBytes));
  return readUpTo(data, maxBytes, path,
                  [&](char* buffer, size_t size, off_t) { return read(file.get(), buffer, size); });
}

std::string windowsFolder() { return getEnv("SystemRoot"); }

std::string oemText(std::string_view bytes) { return validUtf8(std::string(bytes)); }

Error replaceFile(const std::string& from, const std::string& to) {
  if (const unsigned long code = renameOver(from, to)) {
    return Error("rename " + from + " " + to + ": " + errorText(code));
  }
  return {};
}

std::string exeFolder() {
  std::string path(256, '\0');
  while (true) {
    const ssize_t size = readlink("/proc/self/exe", path.data(), path.size());
    if (size < 0) return {};
    // readlink does not say whether it cut the link short; a full buffer may have.
    if (static_cast<size_t>(size) < path.size()) {
      path.resize(static_cast<size_t>(size));
      return parentFolder(path);
    }
    path.resize(path.size() * 2);
  }
}

void removeFile(const std::string& path) { unlink(path.c_str()); }

Error listFiles(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  struct DirTraits {
    using Value = DIR*;
    static Value invalid() { return nullptr; }
    static bool valid(Value dir) { return dir != nullptr; }
    static void close(Value dir) { closedir(dir); }
  };
  // Owned: storing a name may run out of memory, and the folder must not stay open for it.
  const UniqueHandle<DirTraits> dir(opendir(folder.c_str()));
  if (!dir) return pathError("list", folder, errno);
  errno = 0;
  while (const dirent* entry = readdir(dir.get())) {
    struct stat info;
    const std::string name = entry->d_name;
    // A link is taken for what it leads to, as Windows' reads would take it.
    if (stat(joinPath(folder, name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      names.push_back(name);
    }
    errno = 0;
  }
  if (const int code = errno; code != 0) {
    names.clear();
    return pathError("list", folder, code);
  }
  return {};
}

bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::string joinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

bool isFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder above path, keeping the root's separator ("/a" gives "/"); empty when path names no
// folder above it ("name", "/").
std::string parentFolder(std::string_view path) {
  size_t end = path.size();
  while (end > 0 && path[end - 1] == '/') --end;
  const size_t cut = path.find_last_of('/', end == 0 ? 0 : end - 1);
  if (end == 0 || cut == std::string_view::npos) return {};
  size_t keep = cut;
  while (keep > 0 && path[keep - 1] == '/') --keep;
  return std::string(path.substr(0, keep == 0 ? cut + 1 : keep));
}

bool isRoot(std::string_view path) {
  return !path.empty() && path.find_first_not_of('/') == std::string_view::npos;
}

unsigned long makeFolder(const std::string& path) {
  return mkdir(path.c_str(), 0755) == 0 ? 0 : static_cast<unsigned long>(errno);
}

bool fileSize(const std::string& path, uint64_t& size) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return false;
  size = static_cast<uint64_t>(info.st_size);
  return true;
}

bool FileTraits::valid(intptr_t file) { return file >= 0; }

void FileTraits::close(intptr_t file) { ::close(static_cast<int>(file)); }

namespace {

// Takes the file's exclusive lock, trying again with short pauses for up to the appender's
// patience. Returns 0, or the error code once the patience has run out. A file system that
// cannot lock at all lets the append through unguarded: a row is better written than lost.
int lockAlone(int fd) {
  const auto start = std::chrono::steady_clock::now();
  // Random pauses, growing up to 100 ms, so that many waiters neither poll in step nor flood
  // a network file system with requests.
  std::minstd_rand random(static_cast<unsigned>(getpid()) ^
                          static_cast<unsigned>(start.time_since_epoch().count()));
  unsigned pause = 4;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return 0;
    if (std::chrono::steady_clock::now() - start >=
        std::chrono::milliseconds(AppendFile::kPatienceMs)) {
      return EWOULDBLOCK;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pause / 2 + random() % (pause / 2 + 1)));
    pause = std::min(pause * 2, 100u);
  }
  return 0;
}

// Creates path as a new file that this process already holds locked, so that nobody who opens
// it can write before the creator has closed it again. Returns 0, EEXIST when path is there
// already, or the error code.
int createLocked(const std::string& path, UniqueFd& file) {
  static std::atomic<unsigned> drafts{0};
  // open(O_CREAT) and flock are two steps, with room for another appender between them, so the
  // file is made and locked under a name of its own and only then linked in place. link never
  // replaces a file that another appender put there first.
  const std::string draft = path + "." + std::to_string(getpid()) + "-" + std::to_string(drafts++);
  unlink(draft.c_str());  // left behind by a dead process with the same id
  UniqueFd fresh(::open(draft.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!fresh) return errno;
  flock(fresh.get(), LOCK_EX | LOCK_NB);
  const int linked = link(draft.c_str(), path.c_str());
  const int code = errno;
  unlink(draft.c_str());
  if (linked == 0) {
    file = std::move(fresh);
    return 0;
  }
  if (code == EEXIST) return EEXIST;
  // A file system without hard links: created in place, locked a moment later.
  file.reset(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!file) return errno;
  lockAlone(file.get());
  return 0;
}

}  // namespace

Error AppendFile::open(const std::string& path) {
  close();
  created_ = false;
  UniqueFd file;
  // The file can come and go between the tries (removed by hand): a few rounds settle it.
  for (int round = 0; round < 100; ++round) {
    // Read as well as written: the append looks at the last byte and may cut a failed row off.
    file.reset(::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC));
    if (file) {
      if (const int code = lockAlone(file.get())) return pathError("open", path, code);
      break;
    }
    if (errno != ENOENT) return pathError("open", path, errno);
    const int code = createLocked(path, file);
    if (code == 0) {
      created_ = true;
      break;
    }
    if (code != EEXIST) return pathError("open", path, code);
  }
  if (!file) return pathError("open", path, EEXIST);
  file_.reset(file.release());
  path_ = path;
  return {};
}

Error AppendFile::write(std::string_view data) {
  if (!isOpen()) return pathError("write", path_, EBADF);
  if (const int code = writeAll(static_cast<int>(file_.get()), path_, data)) {
    return pathError("write", path_, code);
  }
  return {};
}

Error AppendFile::end(uint64_t& size, char& last) {
  const int fd = static_cast<int>(file_.get());
  struct stat info;
  if (fstat(fd, &info) != 0) return pathError("read", path_, errno);
  size = static_cast<uint64_t>(info.st_size);
  last = '\0';
  if (size == 0) return {};
  ssize_t got;
  do {
    got = pread(fd, &last, 1, info.st_size - 1);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return pathError("read", path_, errno);
  return {};
}

Error AppendFile::cut(uint64_t size) {
  while (ftruncate(static_cast<int>(file_.get()), static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return pathError("truncate", path_, errno);
  }
  return {};
}

uint64_t randomNumber() {
  uint64_t number = 0;
  if (getrandom(&number, sizeof number, 0) != static_cast<ssize_t>(sizeof number)) {
    std::random_device device;
    number = (uint64_t{device()} << 32) ^ device();
  }
  return number;
}

namespace {

// How many fresh names to try before giving up: one clash is an accident already.
constexpr int kNameTries = 16;

// Makes a file under a fresh name in folder with flags (O_EXCL: never what is there already,
// O_NOFOLLOW: nor through a link), readable and writable by its owner alone; 0 or the error
// code of the last try.
int createFresh(const std::string& folder, std::string_view prefix, std::string_view suffix,
                int flags, std::string& path, UniqueFd& file) {
  int code = 0;
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    path = joinPath(folder, randomName(prefix, suffix));
    file.reset(::open(path.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file) return 0;
    code = errno;
    if (code != EEXIST) break;
  }
  return code;
}

}  // namespace

Error TempFile::createToRead(const std::string& folder, std::string_view prefix,
                             std::string_view suffix, std::string_view data) {
  remove();
  std::string path;
  UniqueFd file;
  int code = createFresh(folder, prefix, suffix, O_WRONLY, path, file);
  if (code == 0) code = writeAll(file.get(), path, data);
  // Read-only from now on, as far as permission bits go.
  if (code == 0 && fchmod(file.get(), 0400) != 0) code = errno;
  if (code != 0) {
    if (file) unlink(path.c_str());
    return pathError("write", path, code);
  }
  file_.reset(file.release());
  path_ = path;
  return {};
}

Error TempFile::createToWrite(const std::string& folder, std::string_view prefix,
                              std::string_view suffix) {
  remove();
  std::string path;
  UniqueFd file;
  if (const int code = createFresh(folder, prefix, suffix, O_RDWR, path, file)) {
    return pathError("create", path, code);
  }
  file_.reset(file.release());
  path_ = path;
  return {};
}

Error TempFile::readStart(std::string& data, size_t maxBytes) const {
  data.clear();
  return readUpTo(data, maxBytes, path_, [&](char* buffer, size_t size, off_t offset) {
    return pread(static_cast<int>(file_.get()), buffer, size, offset);
  });
}

std::string errorText(unsigned long code) {
  // generic_category is strerror, without strerror's shared buffer.
  return std::generic_category().message(static_cast<int>(code));
}

}  // namespace kestrane::sys
