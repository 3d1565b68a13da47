#include "collect/sys_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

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

std::string errorText(unsigned long code) {
  // generic_category is strerror, without strerror's shared buffer.
  return std::generic_category().message(static_cast<int>(code));
}

}  // namespace kestrane::sys
