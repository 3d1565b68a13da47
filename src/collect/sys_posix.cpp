#include "collect/sys_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "collect/sys.h"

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

Error writeFile(const std::string& path, std::string_view data) {
  UniqueFd file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!file) return pathError("write", path, errno);
  while (!data.empty()) {
    ssize_t written = write(file.get(), data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return pathError("write", path, errno);
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  // Some file systems report a failed write-back only here.
  if (::close(file.release()) != 0) return pathError("write", path, errno);
  return {};
}

Error readFile(const std::string& path, std::string& data) {
  data.clear();
  UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file) return pathError("read", path, errno);
  struct stat info;
  if (fstat(file.get(), &info) == 0 && info.st_size > 0) {
    data.reserve(static_cast<size_t>(info.st_size));
  }
  char buffer[65536];
  while (true) {
    const ssize_t got = read(file.get(), buffer, sizeof buffer);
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
}

Error replaceFile(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) != 0) {
    const int code = errno;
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

Error AppendFile::open(const std::string& path) {
  close();
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return pathError("open", path, errno);
  file_.reset(fd);
  path_ = path;
  return {};
}

Error AppendFile::write(std::string_view data) {
  if (!isOpen()) return pathError("write", path_, EBADF);
  while (!data.empty()) {
    const ssize_t written = ::write(static_cast<int>(file_.get()), data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return pathError("write", path_, errno);
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  return {};
}

std::string errorText(unsigned long code) {
  // generic_category is strerror, without strerror's shared buffer.
  return std::generic_category().message(static_cast<int>(code));
}

}  // namespace kestrane::sys
