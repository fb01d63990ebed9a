// dv927 --aggregate --show: the total's graph in the user's terminal, drawn
// by the code of the full-screen program's graph (a picture where the
// terminal has one, the text graph otherwise); a key ends it.
#pragma once

#include <cstdio>  // for FILE

#include "model/graph_spec.h"
#include "platform/dos/dos_files.h"
#include "platform/host/environment.h"

namespace dorvak::cli {

// The exit code: done, or wrong arguments (with the line on err) where
// standard input or output is not a terminal.
int ShowGraphInTerminal(platform::Environment& environment, platform::DosFileSystem& files,
                        const GraphSpec& spec, const GraphResults& results, std::FILE* err);

}  // namespace dorvak::cli
