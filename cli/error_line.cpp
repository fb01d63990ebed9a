#include "cli/error_line.h"

#include "platform/visible_text.h"

namespace dorvak::cli {

int Say(std::FILE* err, int exit_code, const std::string& line) {
  std::fprintf(err, "%s\n", platform::VisibleControls(line).c_str());
  return exit_code;
}

}  // namespace dorvak::cli
