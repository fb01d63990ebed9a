// dv927 --graph: the data file's graph as a PNG, SVG or PDF file, made
// without a terminal.
#pragma once

#include <cstdio>  // for FILE
#include <string>  // for string

#include "cli/batch_print.h"  // for BatchStreams
#include "cli/command_line.h"
#include "model/graph_spec.h"
#include "platform/dos/dos_files.h"

namespace dorvak::cli {

// The exit code; messages on err.
int BatchGraph(const CommandLine& line, platform::DosFileSystem& files,
               const BatchStreams& streams);

// Any graph (one file's or a total's) into the image at path, by its
// extension; the exit code, the fault on err.
int WriteGraphImage(const GraphSpec& spec, const GraphResults& results, const std::string& path,
                    int scale, std::FILE* err);

}  // namespace dorvak::cli
