// Text that must reach standard output whole (--help, --version): a full
// disk or a closed pipe is an error exit, never a success.
#pragma once

#include <string>  // for string

namespace dorvak::cli {

// The exit code: done, or output failed with one line on standard error.
int WriteStandardOutput(const std::string& program, const std::string& text);

}  // namespace dorvak::cli
