#include "portfolio/display_records.h"

#include <cmath>  // for log

#include "model/lognormal_fit.h"

namespace dorvak {

namespace {

constexpr double kStep = 1000;

// Divides (or, for a negative power, multiplies) by 1000 once for each 3 of
// the power, as ScaleMagnitude moves the amounts of a request.
double Scaled(double value, int power) {
  for (int n = power; n > 0; n -= 3) value /= kStep;
  for (int n = power; n < 0; n += 3) value *= kStep;
  return value;
}

}  // namespace

DisplayRecords ToDisplayRecords(const std::vector<TotalEstimates>& totals, const std::string& title,
                                const std::string& subtitle, const std::string& xlabel) {
  DisplayRecords shown;
  GraphSpec& spec = shown.Spec;
  spec.Title = title.substr(0, kSpecTextLength);
  spec.Subtitle = subtitle.substr(0, kSpecTextLength);
  spec.Xlabel = xlabel.substr(0, kSpecTextLength);
  const int count = totals.size() >= 2 ? 2 : 1;
  spec.CurveCount = count;
  for (int k = 0; k < count && k < static_cast<int>(totals.size()); ++k)
    spec.Curves[k] = {totals[k].CondF[0], totals[k].CondF[6], totals[k].PAny, 0};
  const GraphSpec unscaled = spec;
  shown.Outcome = ScaleMagnitude(spec);
  if (shown.Outcome != ScaleOutcome::kScaled) return shown;
  // The power the request was moved by, read back from its largest F05.
  double m = unscaled.Curves[0].F05;
  if (count == 2 && unscaled.Curves[1].F05 > m) m = unscaled.Curves[1].F05;
  while (m > 1000) {
    m /= kStep;
    shown.ScalePower += 3;
  }
  while (m <= 0.1) {
    m *= kStep;
    shown.ScalePower -= 3;
  }
  if (shown.ScalePower != 0) shown.ScaleWord = spec.Xlabel.substr(0, spec.Xlabel.find(' '));
  const int power = shown.ScalePower;
  for (int k = 0; k < count && k < static_cast<int>(totals.size()); ++k) {
    const TotalEstimates& total = totals[k];
    CurveResult& r = shown.Results.Curve[k];
    FitCurve(spec.Curves[k], r);  // the lognormal through the scaled F95 and F05
    r.CondMean = Scaled(total.CondMean, power);
    r.CondSD = Scaled(total.CondSD, power);
    r.CondMedian = Scaled(total.CondMedian, power);
    r.CondMode = Scaled(total.Mode ? *total.Mode : total.CondMedian, power);
    r.UncondMean = Scaled(total.Mean, power);
    r.UncondSD = Scaled(total.SD, power);
    r.UncondMedian = Scaled(total.UncondMedian, power);
    r.UncondMode = r.CondMode;
    for (int j = 0; j < kFractiles; ++j) {
      r.CondF[j] = Scaled(total.CondF[j], power);
      r.UncondF[j] = Scaled(total.UncondF[j], power);
    }
    for (int i = 0; i < kCurvePoints; ++i) {
      r.CurveX[i] = Scaled(total.CurveX[i], power);
      r.CurveProb[i] = total.CurveProb[i];
    }
  }
  return shown;
}

}  // namespace dorvak
