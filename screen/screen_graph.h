// The graph on the 640 x 480, 16-colour screen.
#pragma once

#include "model/graph_spec.h"
#include "platform/pc.h"

namespace dorvak {

// Draws the curves, axes, titles and estimates box, waits for a key and
// gives the text screen back.
void ShowScreenGraph(platform::Pc& pc, const GraphSpec& spec, const GraphResults& results);

}  // namespace dorvak
