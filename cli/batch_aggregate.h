// dv927 --aggregate: the total of many assessments, written only once every
// file is read and added, so that a fault leaves nothing on standard
// output: its table (text, csv or json), its report, its graph as an image,
// or its graph on the terminal.
#pragma once

#include "cli/batch_print.h"  // for BatchStreams
#include "cli/command_line.h"
#include "platform/dos/dos_files.h"
#include "platform/host/environment.h"
#include "platform/speaker.h"  // for Clock

namespace dorvak::cli {

// The exit code (exit_codes.h); the one line of a fault on err.
int BatchAggregate(const CommandLine& line, platform::Environment& environment,
                   platform::DosFileSystem& files, platform::Clock& clock,
                   const BatchStreams& streams);

}  // namespace dorvak::cli
