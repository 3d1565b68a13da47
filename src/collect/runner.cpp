#include "collect/runner.h"

#include <string_view>
#include <utility>
#include <vector>

#include "base/sys.h"
#include "collect/process.h"
#include "collect/script.h"
#include "collect/step_reader.h"

namespace kestrane {

namespace {

constexpr size_t kReadSize = 32768;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Runs a clean-up however the scope is left, an exception unwinding through it included.
template <typename F>
class ScopeExit {
 public:
  explicit ScopeExit(F f) : f_(std::move(f)) {}
  ~ScopeExit() { f_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  F f_;
};

std::string underWindows(std::string_view windows, std::string_view system) {
  std::string path = sys::joinPath(windows, system);
  for (std::string_view part : {"WindowsPowerShell", "v1.0", "powershell.exe"}) {
    path = sys::joinPath(path, part);
  }
  return path;
}

}  // namespace

std::string powershellPath() {
  const std::string windows = sys::getEnv("SystemRoot");
  for (std::string_view system : {"Sysnative", "System32"}) {
    std::string candidate = underWindows(windows, system);
    if (sys::exists(candidate)) return candidate;
  }
  return "powershell.exe";
}

Error RunCollection(Raw& raw, const Progress& progress) {
  return runCollectionWith(powershellPath(), raw, progress);
}

Error runCollectionWith(const std::string& powershell, Raw& raw, const Progress& progress) {
  raw.clear();
  // The process id keeps two running copies of the program apart; a stale file left by an
  // earlier process with the same id is simply overwritten.
  const std::string script =
      sys::joinPath(sys::tempFolder(), "kestrane-" + std::to_string(sys::processId()) + ".ps1");
  std::string text(kBom);
  // Windows PowerShell reads a script without a byte-order mark in the ANSI code page.
  text += CollectorScript();
  if (Error err = sys::writeFile(script, text)) return err;
  // Declared before the child, so it runs after the child's destructor has waited for PowerShell.
  ScopeExit removeScript([&script] { sys::removeFile(script); });

  ChildProcess child;
  if (Error err = child.makePipe()) return err;
  if (Error err = child.start(powershell, {"-NoProfile", "-NonInteractive", "-ExecutionPolicy",
                                           "Bypass", "-File", script})) {
    return Error("could not start PowerShell: " + err.text());
  }

  std::string output;
  std::vector<char> buffer(kReadSize);
  StepReader steps(progress);
  while (true) {
    ChildProcess::Read read = child.read(buffer.data(), buffer.size());
    std::string_view bytes(buffer.data(), read.size);
    output.append(bytes);
    steps.feed(bytes);
    if (read.ended) break;
  }
  steps.finish();
  child.wait();

  // The steps were reported as they arrived.
  Raw parsed = ParseOutput(output);
  if (records(parsed, "cs").empty() && records(parsed, "os").empty()) {
    return Error("could not read system information (PowerShell / WMI not available)");
  }
  raw = std::move(parsed);
  return {};
}

}  // namespace kestrane
