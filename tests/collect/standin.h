#pragma once

// Shared by the tests that run real child processes: the stand-in for powershell.exe
// (tests/standin_powershell.cpp), its log, and a scratch folder and environment per test.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "base/sys.h"
#include "collect/runner.h"
#include "test_support.h"

namespace kestrane::test {

inline bool onWindows() { return sys::kPathSeparator == '\\'; }

// std::filesystem takes a plain std::string in the ANSI code page on Windows; UTF-8 must go in
// as char8_t.
inline std::filesystem::path fsPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(fsPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stand-in program itself. The Windows suite runs under Wine, where the build folder's path
// means nothing; the test script installs the stand-in as the prefix's powershell.exe instead,
// which is what powershellPath() finds there with Wine's own SystemRoot.
inline std::string standinProgram() {
  if (!onWindows()) return KESTRANE_STANDIN;
  std::string path;
  EXPECT_TRUE(powershellPath(path)) << "no stand-in in " << path;
  return path;
}

// Whether the process with this id still runs (a zombie that waits to be reaped does not).
inline bool processRunning(unsigned long pid) {
#ifdef _WIN32
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return false;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
#else
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  if (text.empty()) return false;
  const size_t paren = text.rfind(')');
  return paren == std::string::npos || paren + 2 >= text.size() || text[paren + 2] != 'Z';
#endif
}

// Whether the process with this id is gone, or goes within a few seconds: a process that was
// killed may take a moment to go.
inline bool processEnds(unsigned long pid) {
  for (int i = 0; i < 500; ++i) {
    if (!processRunning(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// What the stand-in wrote to its log: every "key=value" line, in order.
inline std::vector<std::pair<std::string, std::string>> readStandinLog(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> entries;
  std::string text = readFile(path);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t lf = text.find('\n', pos);
    std::string line = text.substr(pos, lf == std::string::npos ? std::string::npos : lf - pos);
    pos = lf == std::string::npos ? text.size() : lf + 1;
    size_t eq = line.find('=');
    if (eq != std::string::npos) entries.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return entries;
}

// The values of one key in a stand-in log, in order.
inline std::vector<std::string> logValues(
    const std::vector<std::pair<std::string, std::string>>& log, const std::string& key) {
  std::vector<std::string> values;
  for (const auto& [k, v] : log) {
    if (k == key) values.push_back(v);
  }
  return values;
}

// Sets environment variables for one test and puts the earlier values back at its end.
class EnvOverride {
 public:
  EnvOverride() = default;
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;
  ~EnvOverride() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) sys::setEnv(it->first, it->second);
  }

  void set(const std::string& name, const std::string& value) {
    saved_.emplace_back(name, sys::getEnv(name));
    Error err = sys::setEnv(name, value);
    EXPECT_FALSE(err) << err.text();
  }

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

// A fresh folder under the temporary folder, removed with everything in it at the end.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name)
      : path_(sys::joinPath(sys::tempFolder(), name + "-" + std::to_string(sys::processId()))) {
    std::filesystem::remove_all(fsPath(path_));
    std::filesystem::create_directories(fsPath(path_));
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(fsPath(path_), ignored);
  }

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return sys::joinPath(path_, name); }

 private:
  std::string path_;
};

// The folder as on a disk that has room for only `room` more bytes, while this lives.
class SmallDisk {
 public:
  SmallDisk(const std::string& folder, uint64_t room) {
    sys::RoomLimit& limit = sys::roomLimit();
    std::lock_guard<std::mutex> hold(limit.lock);
    limit.active = true;
    limit.folder = sys::joinPath(folder, "");
    limit.room = room;
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() {
    sys::RoomLimit& limit = sys::roomLimit();
    std::lock_guard<std::mutex> hold(limit.lock);
    limit.active = false;
  }
};

// The system's error code for a full disk: ENOSPC, ERROR_DISK_FULL.
inline unsigned long diskFullCode() { return onWindows() ? 112 : 28; }

inline void makeFolder(const std::string& path) {
  std::filesystem::create_directories(fsPath(path));
}

}  // namespace kestrane::test
