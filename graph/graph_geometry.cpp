/*
 * Maps values, probabilities and tick numbers linearly onto the plot rectangle, ending each
 * mapping in RoundToPixel so that coordinates stay within 32767 either way.
 */
#include "graph/graph_geometry.h"

#include <cmath>  // for lround

namespace dorvak {

int RoundToPixel(double v) {
  // Far off the screen everything is clipped alike; keeping coordinates
  // small keeps lines through them short to walk.
  constexpr double kFar = 32767;
  // The negated test also catches NaN, which would otherwise reach lround.
  if (!(v > -kFar)) return -static_cast<int>(kFar);
  if (v > kFar) return static_cast<int>(kFar);
  return static_cast<int>(std::lround(v));
}

int ValueToX(double value, double axis_max) {
  const double scale = (PlotRight - PlotLeft) / axis_max;
  return RoundToPixel(value * scale + PlotLeft);
}

int ProbabilityToY(double probability) {
  // Pixel rows grow downwards, hence 1 - p: 0.2 gives 0.8 * 380 + 45 = 349.
  return RoundToPixel((1 - probability) * (PlotBottom - PlotTop) + PlotTop);
}

int TickToX(int k, int tick_count) {
  // Needs at least two ticks. Six give a spacing of 565 / 5 = 113.
  const double spacing = static_cast<double>(PlotRight - PlotLeft) / (tick_count - 1);
  return RoundToPixel(k * spacing + PlotLeft);
}

std::vector<platform::Point> CurveVertices(const CurveResult& curve, double axis_max) {
  std::vector<platform::Point> vertices;
  vertices.reserve(kCurvePoints);
  vertices.push_back({PlotLeft, ProbabilityToY(curve.CurveProb[0])});
  for (int k = 0; k < kCurvePoints - 1; ++k) {
    vertices.push_back({ValueToX(curve.CurveX[k], axis_max), ProbabilityToY(curve.CurveProb[k])});
  }
  return vertices;
}

}  // namespace dorvak
