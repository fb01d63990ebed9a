/*
 * Turns the outcome of a print job into an exit code and, for a fault, one line of text:
 * SayPrintJobFault picks the words by the stage where the job stopped, and Say writes them.
 */
#include "cli/error_line.h"

#include "cli/exit_codes.h"
#include "platform/program_end.h"
#include "platform/characters/visible_text.h"

namespace dorvak::cli {

int Say(std::FILE* err, int exit_code, const std::string& line) {
  // The line end is in the format, outside the filter, so it is sent as it is while control bytes
  // within the line are not.
  std::fprintf(err, "%s\n", platform::VisibleControls(line).c_str());
  return exit_code;
}

int SayPrintJobFault(std::FILE* err, const std::string& device, const PrintJobOutcome& job) {
  switch (job.stop) {
    case PrintJobOutcome::Stop::kDone:
      return kExitDone;
    case PrintJobOutcome::Stop::kFirstLine:
      // A CUPS port without libcups says so; any other port is off-line.
      if (!job.place.empty())
        return Say(err, kExitOutputFailed, "dv927: printer " + device + ": " + job.place);
      return Say(err, kExitOutputFailed,
                 "dv927: the printer " + device +
                     " does not respond; it may be off-line, or turned off: turn it on, or "
                     "give --output PATH");
    // Both leave the switch for the return below, the one place that reads job.error.
    case PrintJobOutcome::Stop::kOpen:
    case PrintJobOutcome::Stop::kWrite:
      break;
  }
  return Say(err, kExitOutputFailed,
             "dv927: printer " + device + ": " + platform::RuntimeErrorLine(Code(job.error)) +
                 "; check the printer, or give --output PATH");
}

}  // namespace dorvak::cli
