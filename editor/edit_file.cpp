#include "editor/edit_file.h"

namespace dorvak {

// Placeholder until the editing loop is built.
platform::ProgramEnd EditFile(platform::Pc&, const std::string&) { return platform::NormalEnd(); }

}  // namespace dorvak
