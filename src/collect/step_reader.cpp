#include "collect/step_reader.h"

#include "base/text.h"

namespace kestrane {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kStep = "@@step=";
constexpr std::string_view kEnd = "@@end";

}  // namespace

void StepReader::feed(std::string_view bytes) {
  while (true) {
    size_t lf = bytes.find('\n');
    if (lf == std::string_view::npos) break;
    if (partial_.empty()) {
      line(bytes.substr(0, lf));
    } else {
      partial_.append(bytes.substr(0, lf));
      line(partial_);
      partial_.clear();
    }
    bytes.remove_prefix(lf + 1);
  }
  partial_.append(bytes);
}

void StepReader::finish() {
  if (partial_.empty()) return;
  line(partial_);
  partial_.clear();
}

void StepReader::line(std::string_view text) {
  // PowerShell may put a byte-order mark in front of its first output once the console speaks
  // UTF-8; the parser drops it too, and without this the first step would go unreported.
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  // The parser takes the end marker only as the whole line, CRs apart.
  std::string_view bare = text;
  while (bare.ends_with('\r')) bare.remove_suffix(1);
  if (bare == kEnd) ended_ = true;
  text = trimSpace(text);
  if (!text.starts_with(kStep)) return;
  lastStep_ = trimSpace(text.substr(kStep.size()));
  if (progress_) progress_(lastStep_);
}

}  // namespace kestrane
