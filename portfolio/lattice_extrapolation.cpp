#include "portfolio/lattice_extrapolation.h"

#include <algorithm>  // for max
#include <cmath>      // for fabs

namespace dorvak {

namespace {

// Three passes at h, 2h and 4h, amount by amount: where the two changes fall
// as the square of the step, the extrapolation (4 F_h - F_2h) / 3 and an
// error from what is left of it; elsewhere F_h and its change against 2h
// taken as an error of the order seen. Relative to the amount, or to a
// tenth of the SD below it.
class Extrapolation {
 public:
  explicit Extrapolation(double sd) : sd_(sd) {}
  double Of(double fine, double mid, double coarse) {
    const double scale = std::max(std::fabs(fine), 0.1 * sd_);
    if (!(scale > 0)) return fine;
    const double d1 = fine - mid;
    const double d2 = mid - coarse;
    double value = fine;
    double error;
    if (std::fabs(d1) <= 1e-12 * scale) {
      error = std::max(std::fabs(d1), std::fabs(d2) / 4);
    } else {
      const double ratio = d2 / d1;
      if (ratio >= 2.5 && ratio <= 6.5) {
        value = fine + d1 / 3;
        error = std::max(std::fabs(4 * d1 - d2) / 21, std::fabs(d1) / 10);
      } else {
        // Where the cells cut through a term's body or an atom the changes
        // wander with where the amount falls in its cell.
        error = std::max(std::fabs(d1), std::fabs(d2) / 4) / 2;
      }
    }
    worst_ = std::max(worst_, error / scale);
    return value;
  }
  double Worst() const { return worst_; }

 private:
  double sd_;
  double worst_ = 0;
};

}  // namespace

TotalEstimates Extrapolated(const TotalEstimates& h, const TotalEstimates& h2,
                            const TotalEstimates& h4) {
  TotalEstimates out = h;
  Extrapolation e(h.SD);
  for (int j = 0; j < kFractiles; ++j) {
    if (h.UncondF[j] > 0 && h2.UncondF[j] > 0 && h4.UncondF[j] > 0)
      out.UncondF[j] = e.Of(h.UncondF[j], h2.UncondF[j], h4.UncondF[j]);
    out.CondF[j] = e.Of(h.CondF[j], h2.CondF[j], h4.CondF[j]);
  }
  out.UncondMedian = out.UncondF[3];
  out.CondMedian = out.CondF[3];
  for (int k = 0; k < kCurvePoints; ++k) out.CurveX[k] = e.Of(h.CurveX[k], h2.CurveX[k], h4.CurveX[k]);
  // Points that repeat the one before stay repeats; the curve never falls.
  for (int k = 1; k < kCurvePoints; ++k) {
    if (h.CurveX[k] == h.CurveX[k - 1] && h.CurveProb[k] == h.CurveProb[k - 1])
      out.CurveX[k] = out.CurveX[k - 1];
    out.CurveX[k] = std::max(out.CurveX[k], out.CurveX[k - 1]);
  }
  out.EstimatedError = e.Worst();
  return out;
}

double LargestChange(const TotalEstimates& a, const TotalEstimates& b) {
  double largest = 0;
  auto compare = [&](double x, double y) {
    const double scale = std::max(std::fabs(x), 0.1 * a.SD);
    if (scale > 0) largest = std::max(largest, std::fabs(x - y) / scale);
  };
  for (int j = 0; j < kFractiles; ++j) {
    compare(a.UncondF[j], b.UncondF[j]);
    compare(a.CondF[j], b.CondF[j]);
  }
  for (int k = 0; k < kCurvePoints; ++k) compare(a.CurveX[k], b.CurveX[k]);
  return largest;
}

AmountMask AtOrBelow(const TotalEstimates& total, double x) {
  AmountMask mask;
  for (int j = 0; j < kFractiles; ++j) {
    mask.uncond[j] = total.UncondF[j] <= x;
    mask.cond[j] = total.CondF[j] <= x;
  }
  for (int k = 0; k < kCurvePoints; ++k) mask.curve[k] = total.CurveX[k] <= x;
  return mask;
}
TotalEstimates Replaced(TotalEstimates a, const TotalEstimates& b, const AmountMask& mask,
                        bool where) {
  for (int j = 0; j < kFractiles; ++j) {
    if (mask.uncond[j] == where) a.UncondF[j] = b.UncondF[j];
    if (mask.cond[j] == where) a.CondF[j] = b.CondF[j];
  }
  a.UncondMedian = a.UncondF[3];
  a.CondMedian = a.CondF[3];
  for (int k = 0; k < kCurvePoints; ++k)
    if (mask.curve[k] == where) a.CurveX[k] = b.CurveX[k];
  return a;
}
double ErrorOutside(const std::vector<TotalEstimates>& three, const AmountMask& mask,
                    bool where) {
  return Extrapolated(three[0], Replaced(three[1], three[0], mask, where),
                      Replaced(three[2], three[0], mask, where))
      .EstimatedError;
}

}  // namespace dorvak
