// The print job: the report channel on the printer device, the first line
// with the printer-not-responding dialogue, the summary page and the graph
// page.
#pragma once

#include <string>       // for string
#include <string_view>  // for string_view

#include "model/graph_spec.h"
#include "platform/pc.h"
#include "platform/program_end.h"
#include "report/print_job.h"  // for kReportFirstLine

namespace dorvak {

// Returns after the channel is closed (empty), or the end of the program
// (Quit in the dialogue, or a failed write: the run-time error stop).
platform::MaybeEnd PrintReport(platform::Pc& pc, const std::string& device_name,
                               const std::string& file_name, GraphSpec& spec,
                               const GraphResults& results);
// The same; after a finished job, place says where the report went: the
// host path of a file, the device, or the CUPS destination and job.
platform::MaybeEnd PrintReport(platform::Pc& pc, const std::string& device_name,
                               const std::string& file_name, GraphSpec& spec,
                               const GraphResults& results, std::string& place);

}  // namespace dorvak
