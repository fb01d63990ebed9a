// Where the values and probabilities of the screen graph land in pixels.
#pragma once

#include <string_view>  // for string_view
#include <vector>       // for vector

#include "model/graph_spec.h"
#include "platform/pictures/graphics_draw.h"

namespace dorvak {

inline constexpr int PlotLeft = 45;
inline constexpr int PlotRight = 610;
inline constexpr int PlotTop = 45;
inline constexpr int PlotBottom = 425;

// Halves round away from zero.
int RoundToPixel(double v);
int ValueToX(double value, double axis_max);
int ProbabilityToY(double probability);
// The labels of the probability axis, bottom to top.
struct ProbabilityLabel {
  std::string_view text;
  double probability;
};
inline constexpr ProbabilityLabel kProbabilityLabels[] = {
    {"0", 0}, {"0.2", 0.2}, {"0.4", 0.4}, {"0.6", 0.6}, {"0.8", 0.8}, {"1", 1}};
// Tick k of tick_count, evenly spread over the plot's width.
int TickToX(int k, int tick_count);

// The screen curve of curve `index` (0 or 1): vertex 1 on the left frame
// edge at the height of the first probability, then points 1 to 69; point
// 70 is not on the screen curve.
std::vector<platform::Point> CurveVertices(const CurveResult& curve, double axis_max);

}  // namespace dorvak
