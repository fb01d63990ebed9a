#include "model/lognormal_fit.h"

#include <algorithm>  // for min, clamp
#include <cfloat>     // for DBL_MAX, DBL_MIN
#include <cmath>      // for exp, expm1, log, sqrt, isfinite

namespace dorvak {

const std::array<double, kCurvePoints> NormalTable = {
    1.0000, 0.9999, 0.9999, 0.9998, 0.9998, 0.9997, 0.9995, 0.9993, 0.9990, 0.9987,
    0.9981, 0.9974, 0.9965, 0.9953, 0.9938, 0.9918, 0.9893, 0.9861, 0.9821, 0.9772,
    0.9713, 0.9641, 0.9554, 0.9452, 0.9332, 0.9192, 0.9032, 0.8849, 0.8643, 0.8413,
    0.8159, 0.7881, 0.7580, 0.7257, 0.6915, 0.6554, 0.6179, 0.5793, 0.5398, 0.5000,
    0.4602, 0.4207, 0.3821, 0.3446, 0.3085, 0.2743, 0.2420, 0.2119, 0.1841, 0.1587,
    0.1357, 0.1151, 0.0968, 0.0808, 0.0668, 0.0548, 0.0446, 0.0359, 0.0287, 0.0228,
    0.0179, 0.0139, 0.0107, 0.0082, 0.0062, 0.0047, 0.0035, 0.0026, 0.0019, 0.0013};

const std::array<double, kFractiles> FractileProbs = {0.95, 0.90, 0.75, 0.50, 0.25, 0.10, 0.05};

namespace {

// Standard normal quantiles as the system rounds them, in the order of CondF.
constexpr std::array<double, kFractiles> kFractileZ = {-1.645, -1.2817, -0.6745, 0,
                                                       0.6745, 1.2817,  1.645};
constexpr double kFractileSpread = 3.29;  // 2 x 1.645, from F95 to F05

// Stand-ins for results too large to compute.
constexpr double kTooLarge = 1e36;
constexpr double kTooLargeMean = 1e34;
constexpr double kTooLargeSD = 1e18;
constexpr double kExpLimit = 80;

// Below this probability a point (after the first ten) repeats the one
// before it, so the curve ends at the last point worth drawing.
constexpr double kLowestDrawnProb = 0.0025;
constexpr int kAlwaysKeptPoints = 10;

// The abscissae of the curve points, -3.9 to +3.0 in steps of 0.1.
constexpr std::array<double, kCurvePoints> CurveZ() {
  std::array<double, kCurvePoints> z{};
  for (int k = 1; k <= kCurvePoints; ++k) z[k - 1] = (k - 1) / 10.0 - 3.9;
  return z;
}
constexpr std::array<double, kCurvePoints> kCurveZ = CurveZ();

// exp for the shift-free amounts exp(Mu + c Sigma). A curve that is far
// smaller than the one that chose the display magnitude can have an
// argument beyond the range of the reals; such amounts are held at the
// largest stand-in instead of overflowing. Monotone, so the curve keeps
// its order.
double BoundedExp(double argument) {
  constexpr double kArgumentCap = 83;  // exp(83) is about 1.1e36
  return std::min(std::exp(std::min(argument, kArgumentCap)), kTooLarge);
}

// The logarithm of a reduced fractile. A difference that underflowed to 0
// (or, against the callers' guarantees, fell below it) is taken as the
// smallest normal real, so Mu and Sigma stay finite.
double LogOfReduced(double reduced) {
  if (!(reduced >= DBL_MIN)) return std::log(DBL_MIN);
  if (reduced > DBL_MAX) return std::log(DBL_MAX);
  return std::log(reduced);
}

// Unconditional fractile at exceedance probability q (0.05 <= q < 1) of the
// shift-free curve: linear in probability between the bracketing table
// points.
double InterpolateInTable(double q, double Mu, double Sigma) {
  int lo = 1;
  int hi = kCurvePoints;
  int mid = (lo + hi) / 2;
  while (mid > lo) {
    if (q < NormalTable[mid - 1]) {
      lo = mid;
    } else {
      hi = mid;
    }
    mid = (lo + hi) / 2;
  }
  const double P1 = PointValue(lo, Mu, Sigma);
  const double P2 = PointValue(lo + 1, Mu, Sigma);
  const double T1 = NormalTable[lo - 1];
  const double T2 = NormalTable[lo];
  return P2 + (P1 - P2) * (q - T2) / (T1 - T2);
}

}  // namespace

double PointValue(int k, double Mu, double Sigma) {
  const double z = 0.1 * (k - 1) - 3.9;
  return BoundedExp(Mu + Sigma * z);
}

void FitCurve(const CurveSpec& input, CurveResult& result) {
  const double Shift = input.Shift;
  const double MP = input.MP;

  // 1. Reduce by the shift.
  result.ReducedF95 = input.F95 - Shift;
  result.ReducedF05 = input.F05 - Shift;

  // 2. Fit: F95 and F05 lie 1.645 standard deviations either side of Mu.
  const double log95 = LogOfReduced(result.ReducedF95);
  const double log05 = LogOfReduced(result.ReducedF05);
  const double Mu = (log95 + log05) / 2;
  const double Sigma = (log05 - log95) / kFractileSpread;
  result.Mu = Mu;
  result.Sigma = Sigma;

  // 3. Conditional moments.
  const double variance = Sigma * Sigma;
  double E;
  if (Sigma > kTooLargeSD) {
    E = kTooLarge;
  } else if (variance / 2 + Mu > kExpLimit) {
    E = kTooLargeMean;
  } else {
    E = std::exp(Mu + variance / 2);
  }

  if (Sigma > kTooLargeSD) {
    result.CondSD = kTooLarge;
  } else if (variance > kExpLimit) {
    result.CondSD = kTooLargeSD;
  } else {
    // exp(Sigma^2) - 1, without losing a narrow curve's spread to rounding.
    result.CondSD = std::min(E * std::sqrt(std::expm1(variance)), kTooLarge);
  }

  if (Mu > kExpLimit) {
    result.CondMedian = kTooLarge;
  } else if (Mu < -kExpLimit) {
    result.CondMedian = Shift;
  } else {
    result.CondMedian = std::exp(Mu) + Shift;
  }

  const double modeArgument = Mu - variance;
  if (Sigma > kTooLargeSD || modeArgument > kExpLimit) {
    result.CondMode = kTooLarge;
  } else if (modeArgument < -kExpLimit) {
    result.CondMode = Shift;
  } else {
    result.CondMode = std::exp(modeArgument) + Shift;
  }

  result.CondMean = E + Shift;

  // 4.1 Curve points; after the first ten, a point too improbable to draw
  // repeats the one before it.
  for (int i = 0; i < kCurvePoints; ++i) {
    const double prob = MP * NormalTable[i];
    if (i >= kAlwaysKeptPoints && prob < kLowestDrawnProb) {
      result.CurveX[i] = result.CurveX[i - 1];
      result.CurveProb[i] = result.CurveProb[i - 1];
    } else {
      result.CurveX[i] = BoundedExp(Mu + Sigma * kCurveZ[i]) + Shift;
      result.CurveProb[i] = prob;
    }
  }

  // 4.2 Conditional fractiles.
  for (int j = 0; j < kFractiles; ++j) {
    result.CondF[j] = BoundedExp(Mu + kFractileZ[j] * Sigma) + Shift;
  }

  // 4.3 Unconditional fractiles: with probability 1 - MP the quantity is
  // absent, so a fractile above MP is 0.
  if (MP == 1) {
    result.UncondF = result.CondF;
  } else {
    for (int j = 0; j < kFractiles; ++j) {
      const double p = FractileProbs[j];
      if (p > MP) {
        result.UncondF[j] = 0;
      } else if (p == MP) {
        result.UncondF[j] = Shift;
      } else {
        result.UncondF[j] = InterpolateInTable(p / MP, Mu, Sigma) + Shift;
      }
    }
  }

  // 5. Unconditional moments: 0 with probability 1 - MP, the conditional
  // distribution otherwise.
  result.UncondMean = MP * result.CondMean;
  if (result.CondSD > kTooLargeSD || result.CondMean > kTooLargeSD) {
    result.UncondSD = kTooLargeSD;
  } else {
    const double sd = std::sqrt(
        MP * (result.CondSD * result.CondSD + (1 - MP) * result.CondMean * result.CondMean));
    // A shift so far below 0 that its square leaves the reals.
    result.UncondSD = std::isfinite(sd) ? sd : kTooLargeSD;
  }
  result.UncondMedian = result.UncondF[3];
  result.UncondMode = result.CondMode;
}

GraphResults ComputeResults(const GraphSpec& spec) {
  GraphResults results;
  // Room for two curves; a count outside 1..2 is rejected before this.
  const int count = std::clamp(spec.CurveCount, 0, 2);
  for (int k = 0; k < count; ++k) FitCurve(spec.Curves[k], results.Curve[k]);
  return results;
}

}  // namespace dorvak
