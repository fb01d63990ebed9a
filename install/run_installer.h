// The installer program: title, the three settings, their review, then the
// directory, the batch file and the copies.
#pragma once

#include "platform/pc.h"
#include "platform/program_end.h"

namespace dorvak {

using platform::Pc;

// Always ends normally (exit code 0) unless a file operation without its
// own handling stops it with its DOS error.
platform::ProgramEnd RunInstaller(Pc& pc);

}  // namespace dorvak
