// The first input form: the three titles of the graph, on a sketch of the
// printed graph page that shows where each title appears.
#pragma once

#include <string>  // for string

#include "editor/editor_form.h"
#include "model/graph_input.h"
#include "platform/pc.h"

namespace dorvak {

void DrawLabellingScreen(platform::Pc& pc, const GraphInput& input);
// Runs the form until it is left with PgDn (form becomes kNumeric) or ESC
// (kNone); the titles are edited in place.
void LabellingScreen(platform::Pc& pc, GraphInput& input, const std::string& file_name,
                     EditorForm& form);

}  // namespace dorvak
