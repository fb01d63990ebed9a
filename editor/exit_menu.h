// The menu shown when a form is left with ESC: back to editing, save and
// print, save and exit, or quit without saving.
#pragma once

#include <string>  // for string

#include "model/graph_input.h"
#include "platform/pc.h"
#include "platform/program_end.h"

namespace dorvak {

// Empty when the user chose "E" (editing resumes); otherwise how the
// program ends.
platform::MaybeEnd ExitMenu(platform::Pc& pc, const std::string& file_name,
                            const GraphInput& input);

}  // namespace dorvak
