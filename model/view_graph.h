// The view command: the edited inputs as a graph on the screen.
#pragma once

#include "platform/pc.h"
#include "shell/graph_input.h"

namespace dorvak {

// Builds and scales the request, fits it and shows it; returns after the
// user has looked at it (or at the message that says why it cannot be
// drawn). The caller redraws its form.
void ViewGraph(platform::Pc& pc, const GraphInput& input);

}  // namespace dorvak
