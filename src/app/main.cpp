// Interim entry point: runs one collection and prints its progress and outcome, until the real
// command line and window arrive.
#include <cstdio>

#include "collect/runner.h"

int main() {
  kestrane::Raw raw;
  kestrane::Error err = kestrane::RunCollection(
      raw, [](const std::string& step) { std::printf("%s...\n", step.c_str()); });
  if (err) {
    std::printf("%s\n", err.text().c_str());
    return 1;
  }
  std::printf("collected %zu sections\n", raw.size());
  return 0;
}
