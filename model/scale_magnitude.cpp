#include <cfloat>  // for DBL_MAX
#include <cmath>   // for isfinite, fabs
#include <string>  // for string, to_string

#include "model/axis_scaling.h"

namespace dorvak {

namespace {

constexpr double kStep = 1000;

std::string ScaleWord(int n) {
  switch (n) {
    case 3: return "THOUSAND";
    case 6: return "MILLION";
    case 9: return "BILLION";
    case 12: return "TRILLION";
    default: return "10^" + std::to_string(n);
  }
}

}  // namespace

ScaleOutcome ScaleMagnitude(GraphSpec& spec) {
  const int count = spec.CurveCount == 2 ? 2 : 1;
  // F05 is a curve's largest input amount; the larger of the two decides.
  double m = spec.Curves[0].F05;
  if (count == 2 && spec.Curves[1].F05 > m) m = spec.Curves[1].F05;
  // The loops below need a positive finite amount to end.
  if (!(m > 0) || !std::isfinite(m)) return ScaleOutcome::kNoPositiveAmount;
  if (m > 0.1 && m <= 1000) return ScaleOutcome::kScaled;

  // Scaled on a copy, so a request that cannot be scaled is left as it was.
  GraphSpec scaled = spec;
  auto scale_all = [&](auto step) {
    for (int k = 0; k < count; ++k) {
      CurveSpec& curve = scaled.Curves[k];
      curve.F95 = step(curve.F95);
      curve.F05 = step(curve.F05);
      curve.Shift = step(curve.Shift);
    }
  };
  // A tiny F05 beside a far larger amount (a shift of -1E10 with an F05 of
  // 1E-300) would be multiplied past the range of the reals.
  auto can_multiply = [&] {
    for (int k = 0; k < count; ++k) {
      const CurveSpec& curve = scaled.Curves[k];
      for (const double v : {curve.F95, curve.F05, curve.Shift})
        if (!(std::fabs(v) <= DBL_MAX / kStep)) return false;
    }
    return true;
  };
  int n = 0;
  while (m > 1000) {
    scale_all([](double v) { return v / kStep; });
    n += 3;
    m /= kStep;
  }
  while (m <= 0.1) {
    if (!can_multiply()) return ScaleOutcome::kOutOfRange;
    scale_all([](double v) { return v * kStep; });
    n -= 3;
    m *= kStep;
  }
  spec = scaled;
  if (n != 0) spec.Xlabel = CutTo(ScaleWord(n) + " " + spec.Xlabel, kSpecTextLength);
  return ScaleOutcome::kScaled;
}

}  // namespace dorvak
