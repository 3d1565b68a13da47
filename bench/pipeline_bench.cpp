// The audit pipeline's speed, stage by stage and whole, on the recorded office desktop's output
// scaled up (collector_gen.h), beside the floor of merely finding every line of the same bytes.
// Run with scripts/bench.
//
// Stages: Parse is ParseOutput, Build is BuildAudit with a fixed clock, Html is HTML,
// CsvRow is CSVRow, Pipeline is all four in a row.
// Counters: bytes_per_second is always over the collector output's size, whatever the stage
// produces; x_floor (Pipeline) is the pipeline's time over the line split's on the same bytes;
// peak_x (PeakMemory) is the most heap the pipeline holds at once, over the output's size, not
// counting the output itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "assess/build.h"
#include "audit/audit.h"
#include "audit/values.h"
#include "collect/parser.h"
#include "collector_gen.h"
#include "heap_counter.h"
#include "report/csv.h"
#include "report/html.h"

namespace kestrane::bench {

namespace {

enum class Input { kRealistic, kLarge, kNatural };

// Each output is made once per run and kept: scaling up to 20 MB is no part of any timing.
const std::string& output(Input input) {
  static const std::string kRealistic = collectorOutput(realisticShape());
  static const std::string kLarge = collectorOutput(largeShape());
  static const std::string kNatural = collectorOutput(naturalShape());
  switch (input) {
    case Input::kLarge:
      return kLarge;
    case Input::kNatural:
      return kNatural;
    case Input::kRealistic:
      break;
  }
  return kRealistic;
}

DateTime fixedNow() { return dmtf(kRecordedNow); }

Audit formAudit() {
  Audit audit;
  audit.Customer = "Halden & Co";
  audit.Location = "Head office";
  audit.User = "Marta Brandt";
  audit.Auditor = "Jonas Weir";
  audit.Date = fixedNow();
  return audit;
}

Audit builtAudit(const Raw& raw) {
  Audit audit = formAudit();
  BuildAudit(raw, audit, fixedNow());
  return audit;
}

size_t lineSplit(std::string_view text) {
  size_t lines = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  while (const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p))) {
    p = static_cast<const char*>(lf) + 1;
    ++lines;
  }
  return lines + 1;
}

// What Generate does between the collection and the file writes, as it does it: the records are
// freed once the audit is built, before the page.
void pipeline(std::string_view text) {
  Audit audit = formAudit();
  {
    const Raw raw = ParseOutput(text);
    BuildAudit(raw, audit, fixedNow());
  }
  std::string page = HTML(audit);
  std::vector<std::string> row = CSVRow(audit);
  benchmark::DoNotOptimize(page.data());
  benchmark::DoNotOptimize(row.data());
}

void setBytes(benchmark::State& state, const std::string& text) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  state.counters["input_KB"] = static_cast<double>(text.size()) / 1024.0;
}

void LineSplit(benchmark::State& state, Input input) {
  const std::string& text = output(input);
  for (auto _ : state) benchmark::DoNotOptimize(lineSplit(text));
  setBytes(state, text);
}

void Parse(benchmark::State& state, Input input) {
  const std::string& text = output(input);
  for (auto _ : state) {
    Raw raw = ParseOutput(text);
    benchmark::DoNotOptimize(raw);
  }
  setBytes(state, text);
}

void Build(benchmark::State& state, Input input) {
  const std::string& text = output(input);
  const Raw raw = ParseOutput(text);
  for (auto _ : state) {
    Audit audit = formAudit();
    BuildAudit(raw, audit, fixedNow());
    benchmark::DoNotOptimize(audit);
  }
  setBytes(state, text);
}

void Html(benchmark::State& state, Input input) {
  const std::string& text = output(input);
  const Audit audit = builtAudit(ParseOutput(text));
  for (auto _ : state) {
    std::string page = HTML(audit);
    benchmark::DoNotOptimize(page.data());
  }
  setBytes(state, text);
}

void CsvRow(benchmark::State& state, Input input) {
  const std::string& text = output(input);
  const Audit audit = builtAudit(ParseOutput(text));
  for (auto _ : state) {
    std::vector<std::string> row = CSVRow(audit);
    benchmark::DoNotOptimize(row.data());
  }
  setBytes(state, text);
}

void Pipeline(benchmark::State& state, Input input) {
  using Clock = std::chrono::steady_clock;
  const std::string& text = output(input);
  const Clock::time_point start = Clock::now();
  for (auto _ : state) pipeline(text);
  const double each = std::chrono::duration<double>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
  setBytes(state, text);

  // The floor on the same bytes, timed here so that the ratio comes from one run.
  size_t splits = 0;
  const Clock::time_point floorStart = Clock::now();
  double spent = 0;
  do {
    benchmark::DoNotOptimize(lineSplit(text));
    ++splits;
    spent = std::chrono::duration<double>(Clock::now() - floorStart).count();
  } while (spent < 0.05 || splits < 10);
  state.counters["x_floor"] = each / (spent / static_cast<double>(splits));
}

void PeakMemory(benchmark::State& state, Input input) {
  const std::string& text = output(input);
  size_t most = 0;
  for (auto _ : state) {
    const size_t before = heapInUse();
    resetHeapPeak();
    pipeline(text);
    most = std::max(most, heapPeak() - before);
  }
  state.counters["peak_MB"] = static_cast<double>(most) / (1024.0 * 1024.0);
  state.counters["peak_x"] = static_cast<double>(most) / static_cast<double>(text.size());
  setBytes(state, text);
}

#define KESTRANE_STAGE(fn)                                                            \
  BENCHMARK_CAPTURE(fn, realistic, Input::kRealistic)->Unit(benchmark::kMicrosecond); \
  BENCHMARK_CAPTURE(fn, large, Input::kLarge)->Unit(benchmark::kMillisecond);         \
  BENCHMARK_CAPTURE(fn, natural, Input::kNatural)->Unit(benchmark::kMicrosecond)

KESTRANE_STAGE(LineSplit);
KESTRANE_STAGE(Parse);
KESTRANE_STAGE(Build);
KESTRANE_STAGE(Html);
KESTRANE_STAGE(CsvRow);
KESTRANE_STAGE(Pipeline);
// Once is enough: the peak is the same every time.
BENCHMARK_CAPTURE(PeakMemory, realistic, Input::kRealistic)->Iterations(1);
BENCHMARK_CAPTURE(PeakMemory, large, Input::kLarge)->Iterations(1);
BENCHMARK_CAPTURE(PeakMemory, natural, Input::kNatural)->Iterations(1);

}  // namespace

}  // namespace kestrane::bench

BENCHMARK_MAIN();
