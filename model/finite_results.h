// Whether every number a graph or a report page would show is finite.
#pragma once

#include "model/graph_spec.h"

namespace dorvak {

// The amounts of the request and every result of its curves (the second
// curve only when it is shown). A page must never get an infinity or a NaN:
// a printer's interpreter stops on one.
bool AllFinite(const GraphSpec& spec, const GraphResults& results);

}  // namespace dorvak
