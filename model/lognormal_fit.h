// The shifted lognormal through two fractiles, its estimates and its curve.
#pragma once

#include <array>  // for array

#include "model/graph_spec.h"

namespace dorvak {

// Standard normal probabilities at z = 3.9 - 0.1 (k - 1), four decimals;
// entry k at index k - 1.
extern const std::array<double, kCurvePoints> NormalTable;
// 0.95, 0.90, 0.75, 0.50, 0.25, 0.10, 0.05.
extern const std::array<double, kFractiles> FractileProbs;

GraphResults ComputeResults(const GraphSpec& spec);
// Every result is finite: amounts too large for the reals are held at 1e36,
// and a reduced fractile that underflowed to 0 is taken as the smallest
// normal real.
void FitCurve(const CurveSpec& input, CurveResult& result);
// exp(Mu + Sigma z_k) with z_k = 0.1 (k - 1) - 3.9, k = 1..70, at most 1e36.
double PointValue(int k, double Mu, double Sigma);

}  // namespace dorvak
