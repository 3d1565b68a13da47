#include "collect/step_reader.h"

#include "base/text.h"

namespace kestrane {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kStep = "@@step=";

}  // namespace

void StepReader::feed(std::string_view bytes) {
  if (!progress_) return;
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
  if (!progress_ || partial_.empty()) return;
  line(partial_);
  partial_.clear();
}

void StepReader::line(std::string_view text) {
  // PowerShell may put a byte-order mark in front of its first output once the console speaks
  // UTF-8; the parser drops it too, and without this the first step would go unreported.
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  text = trimSpace(text);
  if (text.starts_with(kStep)) progress_(std::string(trimSpace(text.substr(kStep.size()))));
}

}  // namespace kestrane
