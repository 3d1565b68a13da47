#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "audit/audit.h"
#include "base/sys.h"
#include "collect/standin.h"
#include "report/csv.h"
#include "report/summary_rows.h"

namespace kestrane {
namespace {

// A summary of two columns that another program keeps to itself for a while.
constexpr const char* kEarlier = "Audit date,Computer\r\nearlier rows\r\n";

// Forty processes that find no summary and append at the same moment: once the appends were
// not held alone, several wrote the mark and the header and long rows came out torn.
TEST(AppendCSVPosix, ManyProcessesAtOnceGiveOneHeaderAndWholeRows) {
  test::ScratchFolder scratch("kestrane-csv-test-posix");
  const std::string path = scratch / "Kestrane Summary.csv";
  constexpr int kCopies = 40;
  std::vector<std::string> rows;
  for (int n = 0; n < kCopies; ++n)
    rows.push_back(test::rowAlone(test::numberedAudit(n), scratch.path()));

  for (int round = 0; round < 3; ++round) {
    sys::removeFile(path);
    // Every child waits until the pipe closes, when all of them are there.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int n = 0; n < kCopies; ++n) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(gate[1]);
        char byte;
        while (read(gate[0], &byte, 1) > 0) {
        }
        _exit(AppendCSV(test::numberedAudit(n), path) ? 1 : 0);
      }
      children.push_back(child);
    }
    close(gate[0]);
    close(gate[1]);
    for (size_t n = 0; n < children.size(); ++n) {
      int status = 0;
      ASSERT_EQ(waitpid(children[n], &status, 0), children[n]);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << n;
    }
    EXPECT_TRUE(test::holdsEachRowOnce(test::readFile(path), rows)) << "round " << round;
  }
}

// Another appender holds the file: the append waits for it, and gives up after the patience.
TEST(AppendCSVPosix, WaitsWhileAnotherAppenderHoldsTheFile) {
  test::ScratchFolder scratch("kestrane-csv-test-posix");
  const std::string path = scratch / "Kestrane Summary.csv";
  ASSERT_FALSE(sys::writeFile(path, kEarlier));
  Audit audit;
  audit.Computer = "PC-01";

  sys::AppendFile held;
  ASSERT_FALSE(held.open(path));
  EXPECT_FALSE(held.created());
  const auto start = std::chrono::steady_clock::now();
  Error err = AppendCSV(audit, path);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(err.text(), "open " + path + ": " + sys::errorText(EWOULDBLOCK));
  EXPECT_GE(waited, std::chrono::milliseconds(sys::AppendFile::kPatienceMs));
  EXPECT_EQ(test::readFile(path), kEarlier);

  // Let go half a second in: the append that waits then gets its turn.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The lock belongs to the open file, which the child shares until it closes its copy.
    held.close();
    _exit(AppendCSV(audit, path) ? 1 : 0);
  }
  usleep(500000);
  EXPECT_EQ(test::readFile(path), kEarlier);
  held.close();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(test::readFile(path), std::string(kEarlier) + "-,PC-01\r\n");
}

}  // namespace
}  // namespace kestrane
