#pragma once

#include <span>
#include <string>

namespace kestrane {

// What the command line asks for. Values are exactly as typed: not trimmed, letter case kept.
struct Options {
  std::string out;  // report folder of a command-line audit; empty means the window
  std::string customer;
  std::string location;
  // The collection's time limit in seconds, in both modes; 0 leaves the default.
  int timeout = 0;
};

// Reads the arguments that follow the program's own path, each a UTF-8 text. "/out=",
// "/customer=" and "/location=" are recognised whatever the letter case of their names; the
// latest of each wins; every other argument is ignored. "/timeout=" takes a whole number of
// seconds from 1 up, in decimal digits alone; any other value is ignored like an unknown argument.
// Cannot fail.
Options parseOptions(std::span<const std::string> args);

}  // namespace kestrane
