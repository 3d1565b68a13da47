#include "collect/runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "base/sys.h"
#include "collect/script.h"
#include "collect/standin.h"
#include "test_support.h"

namespace kestrane {
namespace {

using test::EnvOverride;
using test::logValues;
using test::readStandinLog;
using test::ScratchFolder;

using test::kSteps;

constexpr const char* kNoSystemInformation =
    "could not read system information (PowerShell / WMI not available)";

long long nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string underWindows(const std::string& windows, const std::string& system) {
  std::string path = sys::joinPath(windows, system);
  for (const char* part : {"WindowsPowerShell", "v1.0", "powershell.exe"}) {
    path = sys::joinPath(path, part);
  }
  return path;
}

// Each test runs the collector against the stand-in with its own temporary folder (with a blank
// in its name, so the script path has to be quoted on Windows) and its own stand-in log.
class RunnerTest : public testing::Test {
 protected:
  void SetUp() override {
    test::makeFolder(temp_);
    useTempFolder(temp_);
    env_.set("KESTRANE_STANDIN_LOG", log_);
    env_.set("KESTRANE_STANDIN_COPY", "");
    env_.set("KESTRANE_STANDIN_OUTPUT", "");
    env_.set("KESTRANE_STANDIN_PAUSE_MS", "");
    // Natively the stand-in is put where powershellPath() looks; under Wine the test script has
    // already installed it as the prefix's PowerShell.
    if (!test::onWindows()) {
      const std::string windows = scratch_ / "windows";
      const std::string target = underWindows(windows, "System32");
      test::makeFolder(target.substr(0, target.rfind('/')));
      std::filesystem::copy_file(test::fsPath(KESTRANE_STANDIN), test::fsPath(target));
      env_.set("SystemRoot", windows);
    }
  }

  // GetTempPathW reads TMP, then TEMP; POSIX systems use TMPDIR.
  void useTempFolder(const std::string& dir) {
    for (const char* name : {"TMP", "TEMP", "TMPDIR"}) env_.set(name, dir);
  }

  void replay(const std::string& fixture) {
    env_.set("KESTRANE_STANDIN_OUTPUT", test::dataPath(fixture));
  }

  std::string scriptPath() const {
    return sys::joinPath(sys::tempFolder(),
                         "kestrane-" + std::to_string(sys::processId()) + ".ps1");
  }

  ScratchFolder scratch_{"kestrane-runner-test"};
  const std::string temp_ = scratch_ / "temp folder";
  const std::string log_ = scratch_ / "standin.log";
  EnvOverride env_;
};

TEST_F(RunnerTest, ReportsEachStepInOrderWhilePowerShellStillRuns) {
  replay("collector-output.txt");
  env_.set("KESTRANE_STANDIN_PAUSE_MS", "300");
  std::vector<std::string> steps;
  std::vector<long long> arrived;
  Raw raw;
  Error err = RunCollection(raw, [&](const std::string& step) {
    steps.push_back(step);
    arrived.push_back(nowMs());
  });
  ASSERT_FALSE(err) << err.text();
  EXPECT_EQ(steps, kSteps);

  const auto exits = logValues(readStandinLog(log_), "exit-ms");
  ASSERT_EQ(exits.size(), 1u);
  const long long exited = std::stoll(exits[0]);
  for (size_t i = 0; i < arrived.size(); ++i) {
    EXPECT_LT(arrived[i], exited) << "step " << steps[i] << " came after the stand-in exited";
    std::printf("step \"%s\" arrived %lld ms before the stand-in exited\n", steps[i].c_str(),
                exited - arrived[i]);
  }
}

TEST_F(RunnerTest, ReturnsTheParsedOutput) {
  replay("collector-output.txt");
  Raw raw;
  Error err = RunCollection(raw, [](const std::string&) {});
  ASSERT_FALSE(err) << err.text();
  EXPECT_EQ(raw, ParseOutput(test::readData("collector-output.txt")));

  EXPECT_EQ(prop(first(raw, "cs"), "Name"), "HALDEN-LT07");
  EXPECT_EQ(prop(first(raw, "os"), "Caption"), "Microsoft Windows 10 Pro");
  ASSERT_EQ(records(raw, "ram").size(), 2u);
  EXPECT_EQ(prop(records(raw, "ram")[1], "DeviceLocator"), "DIMM B");
  EXPECT_EQ(records(raw, "vol").size(), 2u);
  EXPECT_EQ(prop(records(raw, "sw").back(), "DisplayName"), "Brightline PDF Reader");
  EXPECT_EQ(raw.count("end"), 0u);
}

TEST_F(RunnerTest, WithoutProgressReturnsTheSame) {
  replay("collector-output.txt");
  Raw raw;
  Error err = RunCollection(raw, nullptr);
  ASSERT_FALSE(err) << err.text();
  EXPECT_EQ(raw, ParseOutput(test::readData("collector-output.txt")));
}

TEST_F(RunnerTest, StartsPowerShellOnTheScriptBehindAByteOrderMark) {
  const std::string copy = scratch_ / "script-copy.ps1";
  env_.set("KESTRANE_STANDIN_COPY", copy);
  replay("collector-output.txt");
  Raw raw;
  Error err = RunCollection(raw, nullptr);
  ASSERT_FALSE(err) << err.text();

  const auto log = readStandinLog(log_);
  EXPECT_EQ(logValues(log, "arg"),
            (std::vector<std::string>{"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass",
                                      "-File", scriptPath()}));
  EXPECT_EQ(logValues(log, "arguments"), std::vector<std::string>{"ok"});
  EXPECT_EQ(logValues(log, "script-exists"), std::vector<std::string>{"yes"});
  EXPECT_EQ(logValues(log, "bom"), std::vector<std::string>{"ok"});
  EXPECT_NE(scriptPath().find("temp folder"), std::string::npos) << scriptPath();
  EXPECT_EQ(test::readFile(copy), "\xEF\xBB\xBF" + std::string(CollectorScript()));
}

// Every outcome after the script was written: the result, and no script left behind.
TEST_F(RunnerTest, OutcomesLeaveNoScriptBehind) {
  const std::string missing = scratch_ / "no-such-powershell.exe";
  // ENOENT and ERROR_FILE_NOT_FOUND are both 2.
  const std::string notFound = sys::errorText(2);
  struct Case {
    const char* name;
    std::string output;  // what the stand-in prints
    std::string program;
    std::string error;
    std::vector<std::string> tags;
  } cases[] = {
      {"full output",
       test::readData("collector-output.txt"),
       test::standinProgram(),
       "",
       {"av",   "bat",  "batdesign", "batfull", "bios",   "board",  "c2r",    "cpu", "cpuid", "cs",
        "disk", "dpid", "enc",       "fw",      "gpu",    "hotfix", "ldpart", "lic", "mon",   "net",
        "oa3",  "os",   "pdisk",     "ram",     "ramarr", "sw",     "tpm",    "vol", "winreg"}},
      {"an os record alone is enough",
       test::readData("collector-os-only.txt"),
       test::standinProgram(),
       "",
       {"os"}},
      {"PowerShell prints nothing", "", test::standinProgram(), kNoSystemInformation, {}},
      {"records, but neither cs nor os",
       "@@step=Computer\r\n@@ERR=cs\r\n@@ERR=os\r\n@@cpu\r\nName=X\r\n@@end\r\n",
       test::standinProgram(),
       kNoSystemInformation,
       {}},
      {"PowerShell missing", "", missing, "could not start PowerShell: " + notFound, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string output = scratch_ / "output.txt";
    ASSERT_FALSE(sys::writeFile(output, c.output));
    env_.set("KESTRANE_STANDIN_OUTPUT", c.output.empty() ? "" : output);

    Raw raw{{"stale", {Obj{{"a", "b"}}}}};
    Error err = runCollectionWith(c.program, raw, [](const std::string&) {});
    EXPECT_EQ(err.text(), c.error);
    std::vector<std::string> tags;
    for (const auto& [tag, list] : raw) tags.push_back(tag);
    EXPECT_EQ(tags, c.tags);
    EXPECT_FALSE(sys::exists(scriptPath())) << scriptPath();
  }
}

TEST_F(RunnerTest, ScriptIsRemovedWhenProgressThrows) {
  replay("collector-output.txt");
  Raw raw;
  EXPECT_THROW(RunCollection(raw,
                             [](const std::string& step) {
                               if (step == "Disks") throw std::runtime_error("stop");
                             }),
               std::runtime_error);
  EXPECT_FALSE(sys::exists(scriptPath())) << scriptPath();
}

TEST_F(RunnerTest, UnwritableTemporaryFolderGivesTheFileError) {
  const std::string file = scratch_ / "a file";
  ASSERT_FALSE(sys::writeFile(file, "x"));
  struct Case {
    const char* name;
    std::string folder;
  } cases[] = {
      {"missing folder", scratch_ / "missing"},
      {"a file where the folder should be", file},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useTempFolder(c.folder);
    Raw raw;
    Error err = RunCollection(raw, nullptr);
    const std::string prefix = "write " + scriptPath() + ": ";
    ASSERT_TRUE(err);
    ASSERT_EQ(err.text().substr(0, prefix.size()), prefix) << err.text();
    const std::string reason = err.text().substr(prefix.size());
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(reason.find_first_of("\r\n"), std::string::npos) << err.text();
    EXPECT_TRUE(raw.empty());
    EXPECT_FALSE(sys::exists(log_)) << "PowerShell was started";
  }
}

TEST_F(RunnerTest, MissingTemporaryFolderNamesTheSystemsReason) {
  useTempFolder(scratch_ / "missing");
  Raw raw;
  Error err = RunCollection(raw, nullptr);
  // ENOENT natively; ERROR_PATH_NOT_FOUND (3) on Windows.
  EXPECT_EQ(err.text(), "write " + scriptPath() + ": " + sys::errorText(test::onWindows() ? 3 : 2));
}

TEST(PowershellPath, TakesTheFirstCandidateThatExists) {
  ScratchFolder scratch("kestrane-powershell-path");
  EnvOverride env;
  struct Case {
    const char* name;
    std::vector<std::string> present;  // folders under SystemRoot holding powershell.exe
    const char* want;                  // that folder's candidate, or the bare name
  } cases[] = {
      {"neither", {}, nullptr},
      {"System32 only", {"System32"}, "System32"},
      {"Sysnative only", {"Sysnative"}, "Sysnative"},
      {"both: Sysnative reaches the 64-bit PowerShell", {"System32", "Sysnative"}, "Sysnative"},
      {"a near miss", {"System"}, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string windows = scratch / ("windows" + std::to_string(n++));
    test::makeFolder(windows);
    for (const std::string& system : c.present) {
      const std::string exe = underWindows(windows, system);
      test::makeFolder(exe.substr(0, exe.find_last_of("/\\")));
      ASSERT_FALSE(sys::writeFile(exe, ""));
    }
    env.set("SystemRoot", windows);
    EXPECT_EQ(powershellPath(), c.want ? underWindows(windows, c.want) : "powershell.exe");
  }
}

TEST(PowershellPath, AnyEntryCountsNotOnlyAFile) {
  ScratchFolder scratch("kestrane-powershell-path");
  EnvOverride env;
  const std::string windows = scratch.path();
  test::makeFolder(underWindows(windows, "Sysnative"));
  env.set("SystemRoot", windows);
  EXPECT_EQ(powershellPath(), underWindows(windows, "Sysnative"));
}

TEST(PowershellPath, UnsetSystemRootFallsBackToTheSearchPath) {
  EnvOverride env;
  env.set("SystemRoot", "");
  // Both candidates are then relative to the current folder, where neither exists.
  EXPECT_EQ(powershellPath(), "powershell.exe");
}

}  // namespace
}  // namespace kestrane
