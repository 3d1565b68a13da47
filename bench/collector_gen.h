#pragma once

#include <cstddef>
#include <string>

namespace kestrane::bench {

// The make-up of a generated collector output. Everything besides the counted lists is one
// record per section, as a laptop prints it.
struct CollectorShape {
  int programs = 0;
  int updates = 0;
  int disks = 0;
  int modules = 0;
  // When non-zero, program names and publishers grow (with more words, never with filler
  // bytes) until the whole output comes close to this size; zero keeps the natural lengths.
  size_t targetBytes = 0;
};

// The shapes the benchmarks run on: a busy office PC of about 400 KB, a machine with an
// absurd 50,000 programs of about 20 MB, and the busy PC with natural name lengths.
CollectorShape realisticShape();
CollectorShape largeShape();
CollectorShape naturalShape();

// A collector output in the protocol the script prints (CRLF lines, step markers, one failed
// query), the same bytes for the same shape on every run and platform. The programs include
// duplicates, empty and odd install dates, and names with markup characters and non-ASCII
// letters, so every stage does the work a real machine gives it.
std::string collectorOutput(const CollectorShape& shape);

}  // namespace kestrane::bench
