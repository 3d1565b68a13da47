// Comparing an audit with the previous one of its PC, and finding that previous one in a full
// report folder. Run with scripts/bench --benchmark_filter='Compare|FindPrevious'.
//
// Compare: two audits of 5,000 programs each, of which 100 were installed, 100 removed and about
// 200 updated between them. FindPrevious: a folder of 2,000 data files of other PCs, each with 300
// programs, and, for a PC audited before, its own earlier audit as the oldest file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "audit/audit.h"
#include "audit/changes.h"
#include "audit/values.h"
#include "base/sys.h"
#include "report/json.h"
#include "run/previous.h"

namespace kestrane::bench {

namespace {

Audit withPrograms(int count, int first) {
  Audit audit;
  audit.Date = dmtf("20250210140000");
  audit.Computer = "HALDEN-LT07";
  audit.Maker = "Corvell Systems";
  audit.Model = "Lumen 14 G3";
  audit.Serial = "CVL8K2M4Q7";
  for (int i = first; i < first + count; ++i) {
    const std::string n = std::to_string(i);
    audit.Software.push_back({"Program " + n + " Professional Edition (x64)",
                              i % 25 == 0 ? "2.0." + n : "1.0." + n, "Publisher " + n + " Ltd.",
                              "12-01-2024"});
  }
  return audit;
}

void Compare(benchmark::State& state) {
  const Audit then = withPrograms(5000, 0);
  // 100 more at the end, 100 fewer at the start, every 25th in another version: 200 updates.
  Audit now = withPrograms(5000, 100);
  for (size_t i = 0; i < now.Software.size(); i += 25) now.Software[i].Version = "3.0";
  for (auto _ : state) {
    Changes c = compareAudits(then, now);
    benchmark::DoNotOptimize(c);
  }
  const Changes c = compareAudits(then, now);
  state.counters["installed"] = static_cast<double>(c.Installed.size());
  state.counters["removed"] = static_cast<double>(c.Removed.size());
  state.counters["updated"] = static_cast<double>(c.Updated.size());
}
BENCHMARK(Compare)->Unit(benchmark::kMillisecond);

// A folder of 2,000 data files of other PCs, made once and removed at the end of the run.
struct Folder {
  std::string path;
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const std::string& fullFolder() {
  static const Folder folder{[] {
    const std::string path = sys::joinPath(
        sys::tempFolder(), "kestrane-bench-previous-" + std::to_string(sys::processId()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    Audit own = withPrograms(300, 0);
    own.Date = dmtf("20200101090000");
    (void)sys::writeFile(sys::joinPath(path, "Audit - HALDEN-LT07 - 2020-01-01 0900.json"),
                         jsonText(own));
    for (int i = 0; i < 2000; ++i) {
      Audit other = withPrograms(300, i);
      other.Computer = "PC-" + std::to_string(i);
      other.Serial = "SN" + std::to_string(i);
      other.Date = dmtf("20240101090000").plusSeconds(int64_t{i} * 3600);
      char name[96];
      std::snprintf(name, sizeof name, "Audit - Acme - PC-%d - 2024-%02d-%02d %04d.json", i,
                    1 + i / 200, 1 + i % 28, i % 2400);
      (void)sys::writeFile(sys::joinPath(path, name), jsonText(other));
    }
    return path;
  }()};
  return folder.path;
}

void FindPrevious(benchmark::State& state, bool auditedBefore) {
  const std::string& folder = fullFolder();
  Audit now = withPrograms(10, 0);
  if (!auditedBefore) now.Serial = "NEVER-SEEN";
  for (auto _ : state) {
    Audit previous;
    std::string file;
    benchmark::DoNotOptimize(findPrevious(folder, now, previous, file));
  }
}
BENCHMARK_CAPTURE(FindPrevious, new_pc, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindPrevious, own_audit_oldest, true)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace kestrane::bench
