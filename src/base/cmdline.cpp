#include "base/cmdline.h"

namespace kestrane {

namespace {

void appendArgument(std::string& line, const std::string& arg) {
  const bool quote = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
  if (quote) line += '"';
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal except in front of a quote, where 2n+1 of them give n and a quote.
    if (c == '"') {
      line.append(2 * backslashes + 1, '\\');
    } else {
      line.append(backslashes, '\\');
    }
    backslashes = 0;
    line += c;
  }
  // In front of the closing quote they would escape it: double them so they stay backslashes.
  line.append(quote ? 2 * backslashes : backslashes, '\\');
  if (quote) line += '"';
}

}  // namespace

std::string windowsCommandLine(const std::vector<std::string>& argv) {
  std::string line;
  for (size_t i = 0; i < argv.size(); ++i) {
    if (i > 0) line += ' ';
    appendArgument(line, argv[i]);
  }
  return line;
}

}  // namespace kestrane
