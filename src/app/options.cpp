#include "app/options.h"

#include <string_view>

#include "base/text.h"

namespace kestrane {

namespace {

// Whether arg starts with name (ending in "="), ignoring ASCII letter case only: the names are
// ASCII, and no other letter may stand in for one of theirs.
bool hasName(std::string_view arg, std::string_view name) {
  return equalsIgnoringAsciiCase(arg.substr(0, name.size()), name);
}

}  // namespace

Options parseOptions(std::span<const std::string> args) {
  struct Known {
    std::string_view name;
    std::string Options::*value;
  };
  static constexpr Known kKnown[] = {
      {"/out=", &Options::out},
      {"/customer=", &Options::customer},
      {"/location=", &Options::location},
  };
  Options options;
  for (const std::string& arg : args) {
    for (const Known& known : kKnown) {
      if (hasName(arg, known.name)) {
        options.*known.value = arg.substr(known.name.size());
        break;
      }
    }
  }
  return options;
}

}  // namespace kestrane
