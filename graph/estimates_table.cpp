/*
 * Formats one curve's results as nine strings whose order must match kEstimateLabels, since the
 * drawing code pairs label r with value r.
 */
#include "graph/estimates_table.h"

#include "model/axis_scaling.h"  // for FormatValue

namespace dorvak {

EstimatesColumn EstimatesColumnOf(const CurveSpec& spec, const CurveResult& curve) {
  // Fractile arrays: F95, F90, F75, F50, F25, F10, F05.
  if (spec.MP == 1) {
    const auto& f = curve.CondF;
    return {"Cond",
            {FormatValue(curve.CondMean), FormatValue(curve.CondMedian), FormatValue(curve.CondMode),
             FormatValue(f[0]), FormatValue(f[2]), FormatValue(f[3]), FormatValue(f[4]),
             FormatValue(f[6]), FormatValue(curve.CondSD)}};
  }
  // The dashes hold the place of the mode, so the fractiles after it stay on their rows.
  const auto& f = curve.UncondF;
  return {"Uncond",
          {FormatValue(curve.UncondMean), FormatValue(curve.UncondMedian), "------",
           FormatValue(f[0]), FormatValue(f[2]), FormatValue(f[3]), FormatValue(f[4]),
           FormatValue(f[6]), FormatValue(curve.UncondSD)}};
}

}  // namespace dorvak
