/*
 * Looks for infinities and NaNs in the amounts and results of the curves in use, stopping at the
 * first curve that has one.
 */
#include "model/finite_results.h"

#include <algorithm>  // for all_of, clamp
#include <cmath>      // for isfinite
#include <iterator>   // for begin, end

namespace dorvak {
namespace {

// A plain function, because the overloaded std::isfinite cannot be passed to all_of by name alone.
bool Finite(double x) { return std::isfinite(x); }

template <typename Values>
bool AllOf(const Values& values) {
  return std::all_of(std::begin(values), std::end(values), Finite);
}

bool CurveFinite(const CurveSpec& curve, const CurveResult& r) {
  const double values[] = {curve.F95,     curve.F05,        curve.MP,        curve.Shift,
                           r.ReducedF95,  r.ReducedF05,     r.Mu,            r.Sigma,
                           r.CondMean,    r.CondSD,         r.CondMedian,    r.CondMode,
                           r.UncondMean,  r.UncondSD,       r.UncondMedian,  r.UncondMode};
  return AllOf(values) && AllOf(r.CondF) && AllOf(r.UncondF) && AllOf(r.CurveX) &&
         AllOf(r.CurveProb);
}

}  // namespace

bool AllFinite(const GraphSpec& spec, const GraphResults& results) {
  // The clamp keeps the index inside the two-element arrays; a count of 0 or less checks nothing
  // and gives true.
  const int count = std::clamp(spec.CurveCount, 0, 2);
  for (int k = 0; k < count; ++k)
    if (!CurveFinite(spec.Curves[k], results.Curve[k])) return false;
  return true;
}

}  // namespace dorvak
