#include <cmath>  // for ceil, isfinite

#include "model/axis_scaling.h"

namespace dorvak {

namespace {

// More ticks than this means the step could not be chosen sensibly (the
// widening leaves at most 9 in practice).
constexpr double kMostTicks = 100;

// ceiling(MaxX / step) + 1, or 0 when that is not a sensible count.
int CountTicks(double max_x, double step) {
  const double count = std::ceil(max_x / step) + 1;
  if (!(count >= 2) || count > kMostTicks) return 0;
  return static_cast<int>(count);
}

}  // namespace

NiceStepResult NiceStep(double x) {
  // The digit loops below end only for a positive finite x.
  if (!(x > 0) || !std::isfinite(x)) return {0, 2};
  double y = x;
  int n = 0;  // passes of both loops
  while (y >= 10) {
    y /= 10;
    ++n;
  }
  while (y < 1) {
    y *= 10;
    ++n;
  }
  double nice;
  if (y > 5) {
    nice = 10;
  } else if (y > 4) {
    nice = 5;
  } else if (y > 2) {
    nice = 2.5;
  } else if (y > 1) {
    nice = 2;
  } else {
    nice = 1;
  }
  const double widening = nice == 2 ? 2.5 : 2;
  // Back to the magnitude of x, one factor of 10 a pass.
  double step = nice;
  if (x >= 10) {
    for (int i = 0; i < n; ++i) step *= 10;
  } else if (x < 1) {
    for (int i = 0; i < n; ++i) step /= 10;
  }
  return {step, widening};
}

TickChoice ChooseTicks(const GraphSpec& spec, const GraphResults& results) {
  TickChoice ticks;
  // CurveX[70] is a curve's largest X after the low-probability cut.
  double max_x = results.Curve[0].CurveX[kCurvePoints - 1];
  if (spec.CurveCount == 2 && results.Curve[1].CurveX[kCurvePoints - 1] > max_x) {
    max_x = results.Curve[1].CurveX[kCurvePoints - 1];
  }
  if (!(max_x > 0) || !std::isfinite(max_x)) return ticks;

  const NiceStepResult nice = NiceStep(max_x / 8);
  double step = nice.step;
  if (!(step > 0) || !std::isfinite(step)) return ticks;
  int count = CountTicks(max_x, step);
  if (count == 0) return ticks;
  if (count > 9) {
    step *= nice.widening;
    count = CountTicks(max_x, step);
    if (count == 0 || !std::isfinite(step)) return ticks;
  }
  ticks.TickCount = count;
  ticks.TickStep = step;
  ticks.AxisMax = (count - 1) * step;
  ticks.ok = std::isfinite(ticks.AxisMax);
  return ticks;
}

}  // namespace dorvak
