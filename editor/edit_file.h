// The editing loop: the two input forms and the exit menu. Every way out
// ends the program.
#pragma once

#include <string>  // for string

#include "platform/pc.h"
#include "platform/program_end.h"

namespace dorvak {

platform::ProgramEnd EditFile(platform::Pc& pc, const std::string& file_name);

}  // namespace dorvak
