// dv927 --print and --estimates: the reports and estimates the interactive
// program makes, for any number of data files, without a terminal. A file
// that cannot be read or is refused is one line on err; the others are done
// still, and the exit code is the worst that happened (exit_codes.h).
#pragma once

#include <cstdio>    // for FILE
#include <optional>  // for optional
#include <string>  // for string

#include "cli/command_line.h"
#include "platform/dos/dos_files.h"
#include "platform/host/environment.h"
#include "platform/speaker.h"

namespace dorvak::cli {

struct BatchStreams {
  std::FILE* in;   // the names of --files-from -
  std::FILE* out;  // the estimates; the report for "--output -"
  std::FILE* err;  // one line per fault, and where each report went
  std::string working_directory;  // the host's, absolute: relative host paths start here
  // The width of the terminal out is, or nothing when it is a file or a pipe.
  std::optional<int> out_columns = std::nullopt;
};

int BatchPrint(const CommandLine& line, const platform::Environment& environment,
               platform::DosFileSystem& files, platform::Clock& clock,
               const BatchStreams& streams);

int BatchEstimates(const CommandLine& line, platform::DosFileSystem& files,
                   const BatchStreams& streams);

}  // namespace dorvak::cli
