// The two ways the installer ends normally.
#pragma once

#include "platform/pc.h"
#include "platform/program_end.h"

namespace dorvak {

using platform::Pc;

// Rows 1 to 24 cleared in the start-up colours, exit code 0. Nothing the
// installer wrote before is undone.
platform::ProgramEnd EndInstaller(Pc& pc);

// Ends the fifth progress line, shows the completion message and waits for
// one key before ending.
platform::ProgramEnd FinishInstallation(Pc& pc);

}  // namespace dorvak
