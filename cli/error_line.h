// The one way a batch form says what went wrong: one line on standard error,
// its control bytes shown, not sent, since it names files and arguments.
#pragma once

#include <cstdio>  // for FILE
#include <string>  // for string

#include "report/print_job.h"

namespace dorvak::cli {

// Writes the line and returns exit_code, so a fault reads `return Say(...)`.
int Say(std::FILE* err, int exit_code, const std::string& line);

// A print job on the DVPRPORT device that did not finish, said as the batch
// forms say it (no one is there to answer Retry); kExitDone, silently, for a
// finished job.
int SayPrintJobFault(std::FILE* err, const std::string& device, const PrintJobOutcome& job);

}  // namespace dorvak::cli
