// The site overview's speed on a site as a technician's pen drive holds it after months of
// visits: 2,000 data files, 50 PCs audited 40 times each, every one the recorded office desktop
// with its programs and updates scaled to a busy PC (collector_gen.h, the natural shape), for two
// customers. Run with scripts/bench --benchmark_filter=Overview.
//
// OverviewFolder: WriteOverviews on the folder, reading every file from the disk and writing both
// customers' pages. OverviewParseAudit: parseAudit of the same texts, already in memory.
// OverviewJsonOnly: the floor, merely parsing the same texts as JSON. Counter per_file: the time
// of one data file (seconds, printed with the unit); data_MB: the folder's size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assess/build.h"
#include "audit/audit.h"
#include "audit/values.h"
#include "base/sys.h"
#include "collect/parser.h"
#include "collector_gen.h"
#include "report/json.h"
#include "report/json_read.h"
#include "report/overview.h"
#include "run/names.h"
#include "run/overviews.h"

namespace kestrane::bench {

namespace {

constexpr int kPcs = 50;
constexpr int kAuditsEach = 40;

// The folder, written once per run and removed at exit; the texts of its data files in memory.
struct Site {
  std::string folder;
  std::vector<std::string> texts;
  size_t bytes = 0;

  Site() {
    folder = sys::joinPath(sys::tempFolder(),
                           "kestrane-overview-bench-" + std::to_string(sys::processId()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const DateTime start = dmtf(kRecordedNow);
    Audit audit;
    audit.Auditor = "Jonas Weir";
    audit.Location = "Head office";
    audit.Date = start;
    BuildAudit(ParseOutput(collectorOutput(naturalShape())), audit, start);
    for (int pc = 0; pc < kPcs; ++pc) {
      for (int visit = 0; visit < kAuditsEach; ++visit) {
        audit.Customer = pc % 5 == 0 ? "Brightwater Ltd" : "Halden & Co";
        audit.Computer = "PC-" + std::to_string(pc);
        audit.Serial = "SN" + std::to_string(1000 + pc);
        audit.Date = start.plusSeconds(int64_t{visit} * 7 * 86400 + pc * 60);
        std::string text = jsonText(audit);
        bytes += text.size();
        char date[32];
        std::snprintf(date, sizeof date, " - visit %02d.json", visit);
        const std::string name =
            "Audit - " + SafeName(audit.Customer) + " - " + audit.Computer + date;
        if (Error err = sys::writeFile(sys::joinPath(folder, name), text)) {
          std::fprintf(stderr, "overview_bench: %s\n", err.text().c_str());
          std::exit(1);
        }
        texts.push_back(std::move(text));
      }
    }
  }
  ~Site() { std::filesystem::remove_all(folder); }
};

const Site& site() {
  static const Site kSite;
  return kSite;
}

void perFile(benchmark::State& state) {
  state.counters["per_file"] = benchmark::Counter(
      static_cast<double>(site().texts.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["data_MB"] = static_cast<double>(site().bytes) / (1024.0 * 1024.0);
}

void OverviewFolder(benchmark::State& state) {
  const Site& s = site();
  std::vector<OverviewResult> results;
  for (auto _ : state) {
    if (Error err = WriteOverviews(s.folder, dmtf(kRecordedNow), results)) {
      state.SkipWithError(err.text().c_str());
      return;
    }
    benchmark::DoNotOptimize(results.data());
  }
  perFile(state);
}

void OverviewParseAudit(benchmark::State& state) {
  const Site& s = site();
  for (auto _ : state) {
    for (const std::string& text : s.texts) {
      Audit audit;
      benchmark::DoNotOptimize(parseAudit(text, audit));
    }
  }
  perFile(state);
}

void OverviewJsonOnly(benchmark::State& state) {
  const Site& s = site();
  for (auto _ : state) {
    for (const std::string& text : s.texts) {
      nlohmann::json document = nlohmann::json::parse(text);
      benchmark::DoNotOptimize(document);
    }
  }
  perFile(state);
}

}  // namespace

BENCHMARK(OverviewFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(OverviewParseAudit)->Unit(benchmark::kMillisecond);
BENCHMARK(OverviewJsonOnly)->Unit(benchmark::kMillisecond);

}  // namespace kestrane::bench
