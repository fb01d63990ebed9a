// The checks the numeric form makes before a curve's parameters may be left:
// 0 < marginal probability <= 1, Shift < F95 < F05, F05 / F95 at most 1e9.
// Each failing check shows its own message on the message row.
#pragma once

#include <string>  // for string

#include "model/graph_input.h"
#include "platform/pc.h"

namespace dorvak {

// Columns of the two curves' fields and the rows of the four parameters.
inline constexpr int kCurve1Column = 25;
inline constexpr int kCurve2Column = 62;
inline constexpr int kMarginalRow = 7;
inline constexpr int kShiftRow = 9;
inline constexpr int kF95Row = 11;
inline constexpr int kF05Row = 13;

bool CheckProbability(platform::Pc& pc, const std::string& text);
// For curve 2 with shift, F95 and F05 all zero this turns curve 2 off and
// passes.
bool CheckOrder(platform::Pc& pc, GraphInput& input, int curve);
bool CheckSpread(platform::Pc& pc, const GraphInput& input, int curve);
// The three checks of one curve; on a failure sets `failed` and points the
// column (and for the probability and the spread the row) at the field to
// correct.
bool CheckCurve(platform::Pc& pc, GraphInput& input, int curve, int& column, int& row,
                bool& failed);
// Curve 2 (when shown) first, then curve 1 unless a failure is already
// flagged; at most one failure is reported.
void CheckAllCurves(platform::Pc& pc, GraphInput& input, int& column, int& row, bool& failed);

}  // namespace dorvak
