// Plot requests and results made up for the screen graph tests: a smooth
// falling curve per input, independent of the model's own arithmetic.
#pragma once

#include <cmath>   // for erfc, exp, log, sqrt
#include <string>  // for string

#include "model/graph_spec.h"

namespace screen_fixture {

// A lognormal-like curve from f95 to beyond f05, scaled by mp, with round
// estimates that are easy to spot in a picture.
inline dorvak::CurveResult MakeCurve(double f95, double f05, double mp) {
  dorvak::CurveResult c;
  const double mu = (std::log(f95) + std::log(f05)) / 2;
  const double sigma = (std::log(f05) - std::log(f95)) / (2 * 1.645);
  for (int k = 0; k < dorvak::kCurvePoints; ++k) {
    const double z = 0.1 * k - 3.4;
    c.CurveX[k] = std::exp(mu + sigma * z);
    c.CurveProb[k] = mp * 0.5 * std::erfc(z / std::sqrt(2.0));
  }
  c.CondMean = std::exp(mu + sigma * sigma / 2);
  c.CondMedian = std::exp(mu);
  c.CondMode = std::exp(mu - sigma * sigma);
  c.CondSD = c.CondMean * 0.6;
  c.UncondMean = mp * c.CondMean;
  c.UncondMedian = c.CondMedian * 0.8;
  c.UncondMode = 0;
  c.UncondSD = c.CondSD * 1.1;
  const double z_of[] = {-1.645, -1.2816, -0.6745, 0, 0.6745, 1.2816, 1.645};
  for (int i = 0; i < dorvak::kFractiles; ++i) {
    c.CondF[i] = std::exp(mu + sigma * z_of[i]);
    c.UncondF[i] = c.CondF[i] * 0.9;
  }
  return c;
}

inline dorvak::GraphSpec MakeSpec(int curve_count, double mp1, double mp2 = 1) {
  dorvak::GraphSpec spec;
  spec.Title = "Undiscovered oil, Basin 7";
  spec.Subtitle = "Play A and Play B (1992 assessment)";
  spec.Xlabel = "MILLION BARRELS";
  spec.CurveCount = curve_count;
  spec.Curves[0] = {10, 100, mp1, 0};
  spec.Curves[1] = {20, 150, mp2, 0};
  return spec;
}

inline dorvak::GraphResults MakeResults(const dorvak::GraphSpec& spec) {
  dorvak::GraphResults r;
  for (int i = 0; i < spec.CurveCount; ++i) {
    r.Curve[i] = MakeCurve(spec.Curves[i].F95, spec.Curves[i].F05, spec.Curves[i].MP);
  }
  return r;
}

}  // namespace screen_fixture
