// Where the values and probabilities of the screen graph land in pixels.
#pragma once

#include <vector>  // for vector

#include "model/graph_spec.h"
#include "platform/graphics_draw.h"

namespace dorvak {

inline constexpr int PlotLeft = 45;
inline constexpr int PlotRight = 610;
inline constexpr int PlotTop = 45;
inline constexpr int PlotBottom = 425;

// Halves round away from zero.
int RoundToPixel(double v);
int ValueToX(double value, double axis_max);
int ProbabilityToY(double probability);
// Tick k of tick_count, evenly spread over the plot's width.
int TickToX(int k, int tick_count);

// The screen curve of curve `index` (0 or 1): vertex 1 on the left frame
// edge at the height of the first probability, then points 1 to 69; point
// 70 is not on the screen curve.
std::vector<platform::Point> CurveVertices(const CurveResult& curve, double axis_max);

}  // namespace dorvak
