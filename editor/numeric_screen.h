// The second input form: marginal probability, shift, F95 and F05 of each
// of the two curves, as texts that must read as non-negative numbers and
// pass the curve checks before the form may be left.
#pragma once

#include <cstdint>  // for uint8_t
#include <string>   // for string

#include "editor/editor_form.h"
#include "model/graph_input.h"
#include "platform/pc.h"

namespace dorvak {

void DrawNumericScreen(platform::Pc& pc, const GraphInput& input);
// Runs the form until it is left with PgUp (form becomes kLabelling) or ESC
// (kNone), both only once the curves pass their checks.
void NumericScreen(platform::Pc& pc, GraphInput& input, const std::string& file_name,
                   EditorForm& form);
// Edits a parameter field until it holds a non-negative number; the text is
// left trimmed. Returns the leaving key.
std::uint8_t EditNumber(platform::Pc& pc, int x, int y, std::string& text);
// TAB: checks the curve of the current column (curve 2 only while shown)
// and moves to the other column when it passes.
void SwitchColumn(platform::Pc& pc, GraphInput& input, int& column, int& row, bool& failed);
// A non-zero shift or fractile left in curve 2's column turns curve 2 on.
void UpdateCurveCount(platform::Pc& pc, const std::string& text, int column, GraphInput& input);

}  // namespace dorvak
