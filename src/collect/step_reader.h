#pragma once

#include <string>
#include <string_view>

#include "collect/parser.h"

namespace kestrane {

// Finds the collector's step markers in its output while the output arrives, in reads of any
// size, and passes each step name to progress. A line is matched once it is complete: a marker
// that arrives split across two reads is joined up first, so every marker is reported once and
// whole however the output was divided. Lines are trimmed of white space (and of a byte-order
// mark in front) before "@@step=" is looked for, and the step name is trimmed too.
class StepReader {
 public:
  // progress may be empty: then nothing is looked for. It must outlive the reader.
  explicit StepReader(const Progress& progress) : progress_(progress) {}

  // The bytes of one read: reports the markers on the lines that they complete.
  void feed(std::string_view bytes);

  // The output has ended: reports a marker on a last line that no LF ended.
  void finish();

 private:
  void line(std::string_view text);

  const Progress& progress_;
  std::string partial_;
};

}  // namespace kestrane
