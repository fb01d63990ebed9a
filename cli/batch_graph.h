// dv927 --graph: the data file's graph as a PNG, SVG or PDF file, made
// without a terminal.
#pragma once

#include <cstdio>  // for FILE

#include "cli/batch_print.h"  // for BatchStreams
#include "cli/command_line.h"
#include "platform/dos_files.h"

namespace dorvak::cli {

// The exit code; messages on err.
int BatchGraph(const CommandLine& line, platform::DosFileSystem& files,
               const BatchStreams& streams);

}  // namespace dorvak::cli
