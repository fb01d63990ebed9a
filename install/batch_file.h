// The batch file X:\DORVAK.BAT that sets DVPRPORT and starts the program,
// and beside it the shell launcher `dorvak` that does the same on the host.
#pragma once

#include <array>        // for array
#include <string>       // for string
#include <string_view>  // for string_view

#include "platform/pc.h"
#include "platform/program_end.h"

namespace dorvak {

using platform::Pc;

// The four lines, without their CR LF.
std::array<std::string, 4> BatchFileLines(char destination, std::string_view port);

// Reports the step on the current line and writes X:\DORVAK.BAT; a file
// operation that fails stops the installer with its DOS error.
platform::MaybeEnd WriteBatchFile(Pc& pc, char destination, std::string_view port);

// A batch file does not run on the host, so X:\dorvak (mode 0755) does the
// same: DVPRPORT set for the run, then X:\DORVAK\DV927.EXE by its host path.
// Written once the copies are made (it names the copied program), without a
// line on the screen; a failure stops the installer with its DOS error.
platform::MaybeEnd WriteLauncher(Pc& pc, char destination, std::string_view port);

}  // namespace dorvak
