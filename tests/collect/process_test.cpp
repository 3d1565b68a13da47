#include "collect/process.h"

#include <gtest/gtest.h>

#include "base/sys.h"
#include "collect/standin.h"
#include "test_support.h"

namespace kestrane {
namespace {

using test::EnvOverride;
using test::logValues;
using test::readStandinLog;
using test::ScratchFolder;

class ProcessTest : public testing::Test {
 protected:
  void SetUp() override {
    env_.set("KESTRANE_STANDIN_LOG", log_);
    env_.set("KESTRANE_STANDIN_COPY", "");
    env_.set("KESTRANE_STANDIN_OUTPUT", "");
    env_.set("KESTRANE_STANDIN_PAUSE_MS", "");
  }

  // Runs the stand-in with args and returns everything it printed, read capacity bytes at a time.
  std::string run(const std::vector<std::string>& args, size_t capacity) {
    ChildProcess child;
    Error err = child.makePipe();
    EXPECT_FALSE(err) << err.text();
    err = child.start(test::standinProgram(), args);
    EXPECT_FALSE(err) << err.text();
    std::vector<char> buffer(capacity);
    std::string output;
    while (true) {
      ChildProcess::Read read = child.read(buffer.data(), buffer.size());
      EXPECT_LE(read.size, capacity);
      output.append(buffer.data(), read.size);
      if (read.ended) break;
    }
    child.wait();
    return output;
  }

  ScratchFolder scratch_{"kestrane-process-test"};
  const std::string log_ = scratch_ / "standin.log";
  EnvOverride env_;
};

TEST_F(ProcessTest, ReadsTheChildsOutputByteForByte) {
  env_.set("KESTRANE_STANDIN_OUTPUT", test::dataPath("collector-output.txt"));
  const std::string want = test::readData("collector-output.txt");
  for (size_t capacity : {size_t{32768}, size_t{7}, size_t{1}}) {
    // Standard error goes to the null device, so the stand-in's complaint there is not in it,
    // and the CR LF line ends come through untouched.
    EXPECT_EQ(run({}, capacity), want) << "reads of " << capacity;
  }
}

TEST_F(ProcessTest, ArgumentsArriveUnchanged) {
  const std::vector<std::string> args{
      "plain", "with blank", "", "tab\there", "say\"hi\"", "C:\\Temp dir\\", "a\\\\b", "\\\"", "x"};
  run(args, 32768);
  EXPECT_EQ(logValues(readStandinLog(log_), "arg"), args);
}

TEST_F(ProcessTest, ChildInheritsTheEnvironmentSetBeforeTheStart) {
  // The log path itself travels through the environment; a value set just now must reach it too.
  env_.set("KESTRANE_STANDIN_OUTPUT", test::dataPath("collector-os-only.txt"));
  EXPECT_EQ(run({}, 32768), test::readData("collector-os-only.txt"));
  EXPECT_EQ(logValues(readStandinLog(log_), "exit-ms").size(), 1u);
}

TEST_F(ProcessTest, MissingProgramGivesTheSystemsReason) {
  ChildProcess child;
  ASSERT_FALSE(child.makePipe());
  Error err = child.start(scratch_ / "no-such-program.exe", {});
  // ENOENT and ERROR_FILE_NOT_FOUND are both 2.
  EXPECT_EQ(err.text(), sys::errorText(2));
}

TEST_F(ProcessTest, DestroyingAChildThatWasNotReadWaitsForIt) {
  env_.set("KESTRANE_STANDIN_OUTPUT", test::dataPath("collector-os-only.txt"));
  {
    ChildProcess child;
    ASSERT_FALSE(child.makePipe());
    ASSERT_FALSE(child.start(test::standinProgram(), {}));
  }
  // The stand-in wrote its log before printing, so it has run; nothing is left to wait for.
  EXPECT_FALSE(logValues(readStandinLog(log_), "arguments").empty());
}

TEST_F(ProcessTest, MovedChildKeepsItsProcess) {
  env_.set("KESTRANE_STANDIN_OUTPUT", test::dataPath("collector-os-only.txt"));
  ChildProcess first;
  ASSERT_FALSE(first.makePipe());
  ASSERT_FALSE(first.start(test::standinProgram(), {}));
  ChildProcess second;
  second = std::move(first);
  std::string output;
  char buffer[256];
  while (true) {
    ChildProcess::Read read = second.read(buffer, sizeof buffer);
    output.append(buffer, read.size);
    if (read.ended) break;
  }
  second.wait();
  EXPECT_EQ(output, test::readData("collector-os-only.txt"));
}

}  // namespace
}  // namespace kestrane
