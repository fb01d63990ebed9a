// dv927 --print: the report the interactive "P" prints, made without a
// terminal, to a file, standard output, a PDF, or the DVPRPORT printer.
#pragma once

#include <cstdio>  // for FILE

#include "cli/command_line.h"
#include "platform/dos_files.h"
#include "platform/environment.h"
#include "platform/speaker.h"

namespace dorvak::cli {

// The exit code; the report on out for "--output -", messages on err.
int BatchPrint(const CommandLine& line, const platform::Environment& environment,
               platform::DosFileSystem& files, platform::Clock& clock, std::FILE* out,
               std::FILE* err);

// dv927 --estimates.
int BatchEstimates(const CommandLine& line, platform::DosFileSystem& files, std::FILE* out,
                   std::FILE* err);

}  // namespace dorvak::cli
