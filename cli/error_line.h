// The one way a batch form says what went wrong: one line on standard error,
// its control bytes shown, not sent, since it names files and arguments.
#pragma once

#include <cstdio>  // for FILE
#include <string>  // for string

namespace dorvak::cli {

// Writes the line and returns exit_code, so a fault reads `return Say(...)`.
int Say(std::FILE* err, int exit_code, const std::string& line);

}  // namespace dorvak::cli
