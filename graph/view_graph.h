// The view command: the edited inputs as a graph on the screen.
#pragma once

#include <string>  // for string

#include "model/graph_input.h"
#include "model/graph_spec.h"
#include "platform/pc.h"

namespace dorvak {

// The request as the screen graph draws it: built from the inputs, scaled,
// its X-axis title upper-cased, and fitted; or, when it cannot be drawn, a
// one-line reason (and the rest unspecified).
struct PreparedView {
  GraphSpec spec;
  GraphResults results;
  std::string problem;  // empty when the graph can be drawn
};
PreparedView PrepareView(const GraphInput& input);

// Builds and scales the request, fits it and shows it; returns after the
// user has looked at it (or at the message that says why it cannot be
// drawn). The caller redraws its form.
void ViewGraph(platform::Pc& pc, const GraphInput& input);

}  // namespace dorvak
