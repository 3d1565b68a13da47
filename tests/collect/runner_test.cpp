#include "collect/runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>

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

// Whether path is a collector script's: "kestrane-", 16 hexadecimal digits and ".ps1" in folder.
bool isScriptPath(const std::string& path, const std::string& folder) {
  const std::string start = sys::joinPath(folder, "kestrane-");
  if (path.size() != start.size() + 16 + 4 || !path.starts_with(start) || !path.ends_with(".ps1")) {
    return false;
  }
  const std::string digits = path.substr(start.size(), 16);
  return digits.find_first_not_of("0123456789abcdef") == std::string::npos;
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

  // The names the collector's files had before they were fresh for every run: anyone could put
  // something there in advance.
  std::string oldName(const std::string& suffix) const {
    return sys::joinPath(sys::tempFolder(),
                         "kestrane-" + std::to_string(sys::processId()) + suffix);
  }

  // What is left in the temporary folder, one name each, sorted.
  std::vector<std::string> leftInTemp() const {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(test::fsPath(temp_), ignored)) {
      const std::u8string name = entry.path().filename().u8string();
      names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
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
  const std::vector<std::string> scripts = logValues(log, "script");
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(logValues(log, "arg"),
            (std::vector<std::string>{"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass",
                                      "-File", scripts[0]}));
  EXPECT_TRUE(isScriptPath(scripts[0], sys::tempFolder())) << scripts[0];
  EXPECT_EQ(logValues(log, "arguments"), std::vector<std::string>{"ok"});
  EXPECT_EQ(logValues(log, "script-exists"), std::vector<std::string>{"yes"});
  EXPECT_EQ(logValues(log, "bom"), std::vector<std::string>{"ok"});
  EXPECT_EQ(test::readFile(copy), "\xEF\xBB\xBF" + std::string(collectorScript()));
}

// Every outcome after the script was written: the result, and no script or error file left
// behind, and no stand-in left running.
TEST_F(RunnerTest, OutcomesLeaveNothingBehind) {
  const std::string missing = scratch_ / "no-such-powershell.exe";
  // ENOENT and ERROR_FILE_NOT_FOUND are both 2.
  const std::string notFound = sys::errorText(2);
  const std::string recording = test::readData("collector-output.txt");
  // The recording as PowerShell leaves it when it is killed just after the antivirus record.
  const std::string cut = recording.substr(0, recording.find("@@bat\r\n"));
  const std::string complaint = ": stand-in: standard error is not part of the output";
  const std::vector<std::string> allTags{
      "admin",     "autologon", "av",  "bat",      "batdesign", "batfull",    "bios",
      "bitlocker", "board",     "c2r", "cpu",      "cpuid",     "cs",         "csp",
      "disk",      "dpid",      "enc", "firewall", "fw",        "gpu",        "guest",
      "hotfix",    "ldpart",    "lic", "mon",      "net",       "nopw",       "oa3",
      "os",        "pdisk",     "ram", "ramarr",   "rdp",       "screenlock", "smb1",
      "sw",        "tpm",       "uac", "vol",      "winreg",    "wuauserv"};
  // POSIX keeps the low byte of an exit status alone.
  const std::string crashed = test::onWindows() ? "0xC0000409" : "9";
  const std::string blocked =
      "File C:\\Temp\\kestrane-12.ps1 cannot be loaded because running scripts is disabled on "
      "this system.";
  // PowerShell's words as they may come: a CR or another control character inside a line, which
  // would start a line of its own in the error log; a line longer than is read back, whose limit
  // falls inside a character (it used to end in U+FFFD, or under Windows to be read whole in the
  // OEM code page).
  const std::string forged = scratch_ / "stderr-forged.txt";
  ASSERT_FALSE(sys::writeFile(
      forged, "Blocked.\r2026-01-01 00:00:00.000 +0000 UTC forged\tline\x07\x1B[0m\r\nsecond\r\n"));
  std::string accents;
  for (int i = 0; i < 3000; ++i) accents += "\xC3\xA9";
  const std::string longLine = scratch_ / "stderr-long.txt";
  ASSERT_FALSE(sys::writeFile(longLine, "x" + accents + "\r\n"));
  struct Case {
    const char* name;
    std::string output;                                    // what the stand-in prints
    std::vector<std::pair<std::string, std::string>> env;  // how it misbehaves
    std::string error;
    std::vector<std::string> tags;
    std::string program = test::standinProgram();
    // Short where the stand-in hangs; long enough elsewhere for 300 MB through a pipe under Wine.
    int64_t limitMs = 60000;
  } cases[] = {
      {"full output", recording, {}, "", allTags},
      // The recording of a machine whose computer-system query failed.
      {"an os record alone is enough",
       test::readData("collector-os-only.txt"),
       {},
       "",
       {"ERR=", "os"}},
      {"PowerShell prints nothing", "", {}, kNoSystemInformation + complaint, {}},
      {"records, but neither cs nor os",
       "@@step=Computer\r\n@@ERR=cs\r\n@@ERR=os\r\n@@cpu\r\nName=X\r\n@@end\r\n",
       {},
       kNoSystemInformation + complaint,
       {}},
      {"PowerShell missing", "", {}, "could not start PowerShell: " + notFound, {}, missing},
      // Used to pass as a whole audit that found no Office, no programs and no activation.
      {"cut off after the antivirus record",
       cut,
       {},
       "PowerShell stopped before the end of the collection (last step: Security and battery, "
       "exit code 0); nothing was saved" +
           complaint,
       {}},
      {"cut off and killed by a security check",
       cut,
       {{"KESTRANE_STANDIN_EXIT", "0xC0000409"}},
       "PowerShell stopped before the end of the collection (last step: Security and battery, "
       "exit code " +
           crashed + "); nothing was saved" + complaint,
       {}},
      {"two lines and no step",
       "@@os\nCaption=x\n",
       {},
       "PowerShell stopped before the end of the collection (last step: none, exit code 0); "
       "nothing was saved" +
           complaint,
       {}},
      {"everything printed, then a failure status",
       recording,
       {{"KESTRANE_STANDIN_EXIT", "0xC0000409"}},
       "PowerShell failed at the end of the collection (exit code " + crashed +
           "); nothing was saved" + complaint,
       {}},
      {"a policy that forbids scripts: standard error only",
       "",
       {{"KESTRANE_STANDIN_STDERR", blocked}, {"KESTRANE_STANDIN_EXIT", "1"}},
       kNoSystemInformation + (": " + blocked),
       {}},
      {"PowerShell's words with control characters",
       "",
       {{"KESTRANE_STANDIN_STDERR_FILE", forged}, {"KESTRANE_STANDIN_EXIT", "1"}},
       kNoSystemInformation +
           std::string(": Blocked. 2026-01-01 00:00:00.000 +0000 UTC forged line  [0m"),
       {}},
      {"PowerShell's words cut inside a character",
       "",
       {{"KESTRANE_STANDIN_STDERR_FILE", longLine}, {"KESTRANE_STANDIN_EXIT", "1"}},
       kNoSystemInformation + (": x" + accents.substr(0, 4094)),
       {}},
      {"standard error flooded, then the whole output",
       recording,
       {{"KESTRANE_STANDIN_FLOOD_MB", "100"}},
       "",
       allTags},
      {"300 MB of output",
       recording,
       {{"KESTRANE_STANDIN_FILL_MB", "300"}},
       "PowerShell printed more than 256 MB; nothing was saved" + complaint,
       {}},
      {"hangs after the first step",
       recording,
       {{"KESTRANE_STANDIN_HANG", "first-step"}},
       "PowerShell did not finish within 2 seconds (WMI may be hanging); nothing was saved" +
           complaint,
       {},
       test::standinProgram(),
       2000},
      {"closes its output and hangs",
       recording,
       {{"KESTRANE_STANDIN_HANG", "closed"}},
       "PowerShell did not finish within 2 seconds (WMI may be hanging); nothing was saved" +
           complaint,
       {},
       test::standinProgram(),
       2000},
      {"leaves a child that holds the output",
       recording,
       {{"KESTRANE_STANDIN_HANG", "child"}},
       "PowerShell did not finish within 2 seconds (WMI may be hanging); nothing was saved" +
           complaint,
       {},
       test::standinProgram(),
       2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnvOverride env;
    const std::string output = scratch_ / "output.txt";
    ASSERT_FALSE(sys::writeFile(output, c.output));
    env.set("KESTRANE_STANDIN_OUTPUT", c.output.empty() ? "" : output);
    for (const auto& [name, value] : c.env) env.set(name, value);
    sys::removeFile(log_);

    Raw raw{{"stale", {Obj{{"a", "b"}}}}};
    Error err = runCollectionWith(c.program, c.limitMs, raw, [](const std::string&) {});
    EXPECT_EQ(err.text(), c.error);
    std::vector<std::string> tags;
    for (const auto& [tag, list] : raw) tags.push_back(tag);
    EXPECT_EQ(tags, c.tags);
    EXPECT_EQ(leftInTemp(), std::vector<std::string>{});
    const auto log = readStandinLog(log_);
    for (const char* key : {"pid", "child-pid"}) {
      for (const std::string& pid : logValues(log, key)) {
        EXPECT_TRUE(test::processEnds(std::stoul(pid))) << key << " " << pid;
      }
    }
  }
}

// "Close anyway" in the window: the process is about to exit, so PowerShell, what it started and
// the temporary files must all be gone when stopCollection returns.
TEST_F(RunnerTest, StopCollectionEndsEverythingBeforeItReturns) {
  stopCollection();  // none runs: nothing happens
  replay("collector-output.txt");
  env_.set("KESTRANE_STANDIN_HANG", "child");
  Error err;
  std::thread collection([&] {
    Raw raw;
    err = runCollectionWith(test::standinProgram(), 600000, raw, nullptr);
  });
  // The child logs its id once it runs, after its parent has printed everything.
  std::vector<std::string> pids;
  for (int i = 0; i < 3000 && pids.size() < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto log = readStandinLog(log_);
    pids = logValues(log, "pid");
    for (const std::string& pid : logValues(log, "child-pid")) pids.push_back(pid);
  }
  ASSERT_EQ(pids.size(), 2u) << "the stand-in and its child did not start";
  stopCollection();
  EXPECT_EQ(leftInTemp(), std::vector<std::string>{});
  for (const std::string& pid : pids) EXPECT_TRUE(test::processEnds(std::stoul(pid))) << pid;
  collection.join();
  EXPECT_EQ(err.text(), "the collection was stopped; nothing was saved");
}

// The window's case: an audit that ran into the limit leaves nothing that spoils the next one.
TEST_F(RunnerTest, CollectionAfterAHangIsNormal) {
  replay("collector-output.txt");
  env_.set("KESTRANE_STANDIN_HANG_ONCE", scratch_ / "hung-once");
  Raw raw;
  Error err = runCollectionWith(test::standinProgram(), 1000, raw, nullptr);
  EXPECT_EQ(err.text(),
            "PowerShell did not finish within 1 second (WMI may be hanging); nothing was saved: "
            "stand-in: standard error is not part of the output");
  std::vector<std::string> steps;
  err = runCollectionWith(test::standinProgram(), 600000, raw,
                          [&](const std::string& step) { steps.push_back(step); });
  EXPECT_FALSE(err) << err.text();
  EXPECT_EQ(steps, kSteps);
  EXPECT_EQ(raw, ParseOutput(test::readData("collector-output.txt")));
}

TEST_F(RunnerTest, LimitCountsFromTheStartOfPowerShell) {
  replay("collector-output.txt");
  env_.set("KESTRANE_STANDIN_PAUSE_MS", "400");
  Raw raw;
  // Seven steps of 400 ms each: the whole run takes about 2.8 seconds, more than the limit.
  Error err = runCollectionWith(test::standinProgram(), 1000, raw, nullptr);
  EXPECT_EQ(err.text(),
            "PowerShell did not finish within 1 second (WMI may be hanging); nothing was saved: "
            "stand-in: standard error is not part of the output");
}

TEST_F(RunnerTest, ScriptIsRemovedWhenProgressThrows) {
  replay("collector-output.txt");
  Raw raw;
  EXPECT_THROW(RunCollection(raw,
                             [](const std::string& step) {
                               if (step == "Disks") throw std::runtime_error("stop");
                             }),
               std::runtime_error);
  EXPECT_EQ(leftInTemp(), std::vector<std::string>{});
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
    ASSERT_TRUE(err);
    const size_t colon = err.text().find(".ps1: ");
    ASSERT_NE(colon, std::string::npos) << err.text();
    ASSERT_TRUE(err.text().starts_with("write "));
    EXPECT_TRUE(isScriptPath(err.text().substr(6, colon + 4 - 6), sys::tempFolder())) << err.text();
    const std::string reason = err.text().substr(colon + 6);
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
  const std::string reason = ": " + sys::errorText(test::onWindows() ? 3 : 2);
  EXPECT_TRUE(err.text().ends_with(".ps1" + reason)) << err.text();
}

// Names put in the temporary folder in advance, where the script and the error file used to go
// (the process id told anyone where): they used to be written through (a hard link to another
// file: that file), overwritten, or block every run (a folder). The run does not see them, and
// they stay as they were.
TEST_F(RunnerTest, PlantedNamesAreLeftAlone) {
  replay("collector-output.txt");
  const std::string target = scratch_ / "someone else's file";
  enum Kind { kFile, kHardLink, kFolder };
  struct Case {
    const char* name;
    Kind kind;
  } cases[] = {
      {"a file", kFile}, {"a hard link to another file", kHardLink}, {"a folder", kFolder}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(sys::writeFile(target, "someone else's"));
    const std::vector<std::string> planted{oldName(".ps1"), oldName("-errors.txt")};
    for (const std::string& name : planted) {
      if (c.kind == kFile) {
        ASSERT_FALSE(sys::writeFile(name, "planted"));
      } else if (c.kind == kHardLink) {
        std::filesystem::create_hard_link(test::fsPath(target), test::fsPath(name));
      } else {
        test::makeFolder(name);
      }
    }
    Raw raw;
    Error err = RunCollection(raw, nullptr);
    EXPECT_FALSE(err) << err.text();
    EXPECT_EQ(raw, ParseOutput(test::readData("collector-output.txt")));
    for (const std::string& name : planted) {
      if (c.kind == kFile) {
        EXPECT_EQ(test::readFile(name), "planted") << name;
      } else if (c.kind == kFolder) {
        EXPECT_TRUE(sys::isFolder(name)) << name;
      }
      std::filesystem::remove(test::fsPath(name));
    }
    EXPECT_EQ(test::readFile(target), "someone else's");
    EXPECT_EQ(leftInTemp(), std::vector<std::string>{});
  }
}

// Another program that tries to change or delete the script while PowerShell runs it is refused
// (on Windows: the script is held sharing reading only; elsewhere there is no such lock, and the
// tests run as a user whom permission bits do not stop).
TEST_F(RunnerTest, ScriptCannotBeChangedWhilePowerShellRuns) {
  replay("collector-output.txt");
  env_.set("KESTRANE_STANDIN_TAMPER", "yes");
  const std::string copy = scratch_ / "script-copy.ps1";
  env_.set("KESTRANE_STANDIN_COPY", copy);
  Raw raw;
  Error err = RunCollection(raw, nullptr);
  ASSERT_FALSE(err) << err.text();
  const auto log = readStandinLog(log_);
  if (test::onWindows()) {
    EXPECT_EQ(logValues(log, "script-write"), std::vector<std::string>{"refused"});
    EXPECT_EQ(logValues(log, "script-delete"), std::vector<std::string>{"refused"});
  }
  EXPECT_EQ(test::readFile(copy), "\xEF\xBB\xBF" + std::string(collectorScript()));
  EXPECT_EQ(leftInTemp(), std::vector<std::string>{});
}

// Two collections one after the other never share a name.
TEST_F(RunnerTest, EachRunHasFreshNames) {
  replay("collector-output.txt");
  std::vector<std::string> scripts;
  for (int i = 0; i < 2; ++i) {
    Raw raw;
    Error err = RunCollection(raw, nullptr);
    ASSERT_FALSE(err) << err.text();
    scripts.push_back(logValues(readStandinLog(log_), "script").at(0));
  }
  EXPECT_NE(scripts[0], scripts[1]);
}

TEST(PowershellPath, TakesTheFirstCandidateThatExists) {
  ScratchFolder scratch("kestrane-powershell-path");
  EnvOverride env;
  struct Case {
    const char* name;
    std::vector<std::string> present;  // folders under SystemRoot holding powershell.exe
    const char* want;                  // that folder's candidate, or none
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
    std::string path;
    EXPECT_EQ(powershellPath(path), c.want != nullptr);
    if (c.want) {
      EXPECT_EQ(path, underWindows(windows, c.want));
    } else {
      // The folder named in the message is the last one looked in.
      const std::string exe = underWindows(windows, "System32");
      EXPECT_EQ(path, exe.substr(0, exe.find_last_of("/\\")));
    }
  }
}

TEST(PowershellPath, AnyEntryCountsNotOnlyAFile) {
  ScratchFolder scratch("kestrane-powershell-path");
  EnvOverride env;
  const std::string windows = scratch.path();
  test::makeFolder(underWindows(windows, "Sysnative"));
  env.set("SystemRoot", windows);
  std::string path;
  EXPECT_TRUE(powershellPath(path));
  EXPECT_EQ(path, underWindows(windows, "Sysnative"));
}

// A powershell.exe in the current folder or beside the program (anyone's, on a pen drive) is
// never started: an unset SystemRoot means the system's own Windows folder, never a bare name.
TEST(PowershellPath, UnsetSystemRootNeverFallsBackToABareName) {
  ScratchFolder scratch("kestrane-powershell-path");
  EnvOverride env;
  env.set("SystemRoot", "");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(test::fsPath(scratch.path()));
  ASSERT_FALSE(sys::writeFile(scratch / "powershell.exe", ""));
  test::makeFolder(scratch / "System32");
  std::string path;
  const bool found = powershellPath(path);
  std::filesystem::current_path(before);
  if (test::onWindows()) {
    // Wine's C:\windows, where the test script put the stand-in.
    EXPECT_TRUE(found);
    EXPECT_EQ(path.find(scratch.path()), std::string::npos) << path;
  } else {
    EXPECT_FALSE(found) << path;
  }
  EXPECT_NE(path.find("WindowsPowerShell"), std::string::npos) << path;
}

TEST_F(RunnerTest, NoPowerShellInTheWindowsFolderIsNotFound) {
  const std::string windows = scratch_ / "empty windows";
  test::makeFolder(windows);
  env_.set("SystemRoot", windows);
  Raw raw{{"stale", {Obj{{"a", "b"}}}}};
  Error err = RunCollection(raw, nullptr);
  const std::string exe = underWindows(windows, "System32");
  EXPECT_EQ(err.text(),
            "could not start PowerShell: not found in " + exe.substr(0, exe.find_last_of("/\\")));
  EXPECT_TRUE(raw.empty());
  EXPECT_FALSE(sys::exists(log_)) << "something was started";
  EXPECT_EQ(leftInTemp(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kestrane
