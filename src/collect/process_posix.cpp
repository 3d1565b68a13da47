#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "base/sys.h"
#include "base/sys_posix.h"
#include "collect/process.h"

extern char** environ;

namespace kestrane {

struct ChildProcess::Impl {
  sys::UniqueFd readEnd;
  sys::UniqueFd writeEnd;
  pid_t pid = -1;

  ~Impl() {
    readEnd.reset();
    writeEnd.reset();
    if (pid > 0) waitForExit();
  }

  void waitForExit() {
    while (waitpid(pid, /*wstatus=*/nullptr, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
  }
};

namespace {

// Frees the spawn file actions however start() returns.
struct FileActions {
  posix_spawn_file_actions_t actions;
  FileActions() { posix_spawn_file_actions_init(&actions); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
};

}  // namespace

ChildProcess::ChildProcess() : impl_(std::make_unique<Impl>()) {}
ChildProcess::~ChildProcess() = default;
ChildProcess::ChildProcess(ChildProcess&&) noexcept = default;
ChildProcess& ChildProcess::operator=(ChildProcess&&) noexcept = default;

Error ChildProcess::makePipe() {
  int fds[2];
  // Close-on-exec on both ends: the child gets its own copy of the write end as fd 1 only.
  if (pipe2(fds, O_CLOEXEC) != 0) return Error("create pipe: " + sys::errorText(errno));
  impl_->readEnd.reset(fds[0]);
  impl_->writeEnd.reset(fds[1]);
  return {};
}

Error ChildProcess::start(const std::string& program, const std::vector<std::string>& args) {
  if (!impl_->writeEnd) return Error("the output pipe was not made");
  FileActions files;
  posix_spawn_file_actions_addopen(&files.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&files.actions, impl_->writeEnd.get(), 1);
  posix_spawn_file_actions_addopen(&files.actions, 2, "/dev/null", O_WRONLY, 0);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
  int rc =
      posix_spawnp(&pid, program.c_str(), &files.actions, /*attrp=*/nullptr, argv.data(), environ);
  // Only the child may hold the write end, or reading would never see the output end.
  impl_->writeEnd.reset();
  if (rc != 0) return Error(sys::errorText(rc));
  impl_->pid = pid;
  return {};
}

ChildProcess::Read ChildProcess::read(char* buffer, size_t capacity) {
  while (true) {
    ssize_t size = ::read(impl_->readEnd.get(), buffer, capacity);
    if (size > 0) return {static_cast<size_t>(size), false};
    if (size < 0 && errno == EINTR) continue;
    return {0, true};
  }
}

void ChildProcess::wait() {
  if (impl_->pid > 0) impl_->waitForExit();
}

}  // namespace kestrane
