// The second page of the report: a landscape page with the probability
// curves, the grid, the axis scales, the titles and the estimates box.
#pragma once

#include "model/graph_spec.h"
#include "platform/dos_error.h"
#include "report/line_sink.h"

namespace dorvak {

// Upper-cases Xlabel in place. Stops at the first line that fails and
// returns its error.
platform::DosError WriteGraphPage(LineSink& out, GraphSpec& spec, const GraphResults& results);

}  // namespace dorvak
