// The print job: the report channel opened on a device or file, the first
// line (the one the printer check guards), the summary page and the graph
// page, and the channel closed. The program's "P" and the command line both
// print through it; each says what went wrong its own way.
#pragma once

#include <functional>   // for function
#include <string>       // for string
#include <string_view>  // for string_view

#include "model/graph_spec.h"
#include "platform/dos_error.h"
#include "platform/dos/dos_files.h"
#include "platform/speaker.h"  // for Clock
#include "report/line_sink.h"

namespace dorvak {

inline constexpr std::string_view kReportFirstLine = "%!PS-Adobe-1.0";

// The two pages that follow the first line.
platform::DosError WriteReportPages(LineSink& sink, platform::Clock& clock,
                                    const std::string& file_name, GraphSpec& spec,
                                    const GraphResults& results);

struct PrintJobOutcome {
  enum class Stop {
    kDone,       // the report is sent and the channel closed
    kOpen,       // the device could not be opened (error)
    kFirstLine,  // the printer did not take the first line, and no retry was wanted
    kWrite,      // a line of the pages or the close failed (error)
  };
  Stop stop = Stop::kDone;
  platform::DosError error = platform::DosError::kNone;
  // After kDone: the host path of a file, the device, or the CUPS
  // destination and job. After kFirstLine: why, where the port can say
  // more than that the printer does not respond (a missing libcups).
  std::string place;
};

// retry is asked each time the printer refuses the first line: true tries
// again. A channel left on an error is dropped, never handed over half
// written.
PrintJobOutcome RunPrintJob(platform::DosFileSystem& files, platform::Clock& clock,
                            const std::string& device_name, const std::string& file_name,
                            GraphSpec& spec, const GraphResults& results,
                            const std::function<bool()>& retry);
// The same job for any pages: write_pages writes what follows the first
// line; job_title names the job at the printer.
using PageWriterFunction = std::function<platform::DosError(LineSink&)>;
PrintJobOutcome RunPrintJob(platform::DosFileSystem& files, const std::string& device_name,
                            const std::string& job_title, const PageWriterFunction& write_pages,
                            const std::function<bool()>& retry);

}  // namespace dorvak
