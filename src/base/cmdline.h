#pragma once

#include <string>
#include <vector>

namespace kestrane {

// Joins a program and its arguments into one Windows command line that the C runtime and
// CommandLineToArgvW split back into exactly these texts. An argument is put in quotes when it is
// empty or holds a blank or tab; a quote inside an argument becomes \" with the backslashes in
// front of it doubled, and so do the backslashes in front of a closing quote. Everything else is
// copied unchanged, backslashes included.
std::string windowsCommandLine(const std::vector<std::string>& argv);

}  // namespace kestrane
