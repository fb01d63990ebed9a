// The table of estimates the screen graph shows for each curve, the same in
// the picture and in the text graph.
#pragma once

#include <array>        // for array
#include <string>       // for string
#include <string_view>  // for string_view

#include "model/graph_spec.h"

namespace dorvak {

inline constexpr int kEstimateRows = 9;
inline constexpr std::array<std::string_view, kEstimateRows> kEstimateLabels = {
    "Mean", "Median", "Mode", "F95", "F75", "F50", "F25", "F05", "S.D."};

// One curve's column: conditional values when the curve surely exists (MP
// exactly 1), unconditional otherwise.
struct EstimatesColumn {
  std::string_view heading;  // "Cond" or "Uncond"
  std::array<std::string, kEstimateRows> values;
};

EstimatesColumn EstimatesColumnOf(const CurveSpec& spec, const CurveResult& curve);

}  // namespace dorvak
