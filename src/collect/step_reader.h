#pragma once

#include <string>
#include <string_view>

#include "collect/parser.h"

namespace kestrane {

// Finds the collector's step markers in its output while the output arrives, in reads of any
// size, and passes each step name to progress. A line is matched once it is complete: a marker
// that arrives split across two reads is joined up first, so every marker is reported once and
// whole however the output was divided. Lines are trimmed of white space (and of a byte-order
// mark in front) before "@@step=" is looked for, and the step name is trimmed too. It also keeps
// how far the output came: the last step and whether the end marker "@@end" was seen.
class StepReader {
 public:
  // progress may be empty: then nothing is reported. It must outlive the reader.
  explicit StepReader(const Progress& progress) : progress_(progress) {}

  // The bytes of one read: reports the markers on the lines that they complete.
  void feed(std::string_view bytes);

  // The output has ended: reports a marker on a last line that no LF ended.
  void finish();

  // The name of the last step marker so far; empty before the first.
  const std::string& lastStep() const { return lastStep_; }
  // Whether a line that is exactly "@@end" (CR and byte-order mark aside) came.
  bool ended() const { return ended_; }

 private:
  void line(std::string_view text);

  const Progress& progress_;
  std::string partial_;
  std::string lastStep_;
  bool ended_ = false;
};

}  // namespace kestrane
