#include "screen/screen_graph.h"

namespace dorvak {

// Placeholder until the screen graph is built.
void ShowScreenGraph(platform::Pc&, const GraphSpec&, const GraphResults&) {}

}  // namespace dorvak
