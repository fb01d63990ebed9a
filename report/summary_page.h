// The first page of the report: a portrait page with the inputs and the
// estimates of each curve.
#pragma once

#include <string>  // for string

#include "model/graph_spec.h"
#include "platform/dos_error.h"
#include "platform/speaker.h"
#include "report/line_sink.h"

namespace dorvak {

// Reads the clock for the headline; upper-cases Xlabel in place. Stops at
// the first line that fails and returns its error.
platform::DosError WriteSummaryPage(LineSink& out, platform::Clock& clock,
                                    const std::string& file_name, GraphSpec& spec,
                                    const GraphResults& results);

}  // namespace dorvak
