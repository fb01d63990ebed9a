#include "cli/standard_output.h"

#include <cerrno>   // for errno
#include <cstdio>   // for fputs, fflush, fprintf, stdout, stderr
#include <cstring>  // for strerror

#include "cli/exit_codes.h"

namespace dorvak::cli {

int WriteStandardOutput(const std::string& program, const std::string& text) {
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "%s: standard output: %s\n", program.c_str(), std::strerror(errno));
    return kExitOutputFailed;
  }
  return kExitDone;
}

}  // namespace dorvak::cli
