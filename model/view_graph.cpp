#include "model/view_graph.h"

namespace dorvak {

// Placeholder until the view command is built.
void ViewGraph(platform::Pc&, const GraphInput&) {}

}  // namespace dorvak
