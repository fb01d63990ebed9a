#include <cmath>   // for isfinite
#include <string>  // for string, to_string

#include "model/axis_scaling.h"

namespace dorvak {

namespace {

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

bool ScaleMagnitude(GraphSpec& spec) {
  const int count = spec.CurveCount == 2 ? 2 : 1;
  // F05 is a curve's largest input amount; the larger of the two decides.
  double m = spec.Curves[0].F05;
  if (count == 2 && spec.Curves[1].F05 > m) m = spec.Curves[1].F05;
  // The loops below need a positive finite amount to end.
  if (!(m > 0) || !std::isfinite(m)) return false;
  if (m > 0.1 && m <= 1000) return true;

  auto scale_all = [&](auto step) {
    for (int k = 0; k < count; ++k) {
      CurveSpec& curve = spec.Curves[k];
      curve.F95 = step(curve.F95);
      curve.F05 = step(curve.F05);
      curve.Shift = step(curve.Shift);
    }
  };
  int n = 0;
  while (m > 1000) {
    scale_all([](double v) { return v / 1000; });
    n += 3;
    m /= 1000;
  }
  while (m <= 0.1) {
    scale_all([](double v) { return v * 1000; });
    n -= 3;
    m *= 1000;
  }
  if (n != 0) spec.Xlabel = CutTo(ScaleWord(n) + " " + spec.Xlabel, kSpecTextLength);
  return true;
}

}  // namespace dorvak
