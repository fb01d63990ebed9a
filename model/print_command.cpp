#include "model/print_command.h"

namespace dorvak {

// Placeholder until the print command is built.
platform::ProgramEnd PrintCommand(platform::Pc&, const std::string&) { return platform::NormalEnd(); }

}  // namespace dorvak
