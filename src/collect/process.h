#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"

namespace kestrane {

// One child program, started with no window, its standard input and standard error on the null
// device and its standard output on a pipe that this process reads. The child inherits the
// environment and the current folder. Use: makePipe, start, read until ended, wait.
class ChildProcess {
 public:
  ChildProcess();
  // A started child that was not waited for: closes the pipe (so a child still writing fails
  // instead of blocking), then waits for the child to end. Nothing the child may still use is
  // pulled away under it, at the price of blocking as long as the child runs.
  ~ChildProcess();
  ChildProcess(ChildProcess&&) noexcept;
  ChildProcess& operator=(ChildProcess&&) noexcept;

  // Makes the pipe for the child's standard output. On failure returns the system's error
  // ("create pipe: <reason>") and the child cannot be started.
  Error makePipe();

  // Starts program (a path, or a bare name that the system looks up on its search path) with args.
  // Needs the pipe. On failure returns the system's reason alone (e.g. "No such file or
  // directory"), for the caller to put in its own words; nothing is left running.
  Error start(const std::string& program, const std::vector<std::string>& args);

  struct Read {
    size_t size;  // bytes stored, possibly 0
    bool ended;   // the output has ended or the pipe failed: the last read
  };
  // Blocks until the child writes or its output ends, and stores at most capacity bytes. Bytes
  // that come with ended set are valid too.
  Read read(char* buffer, size_t capacity);

  // Waits for the child to end. Its exit status is not reported.
  void wait();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kestrane
