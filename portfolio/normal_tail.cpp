/*
 * Turns a standard normal value into the probability of exceeding it, and back; the way back takes
 * a closed-form starting value and corrects it against NormalUpperTail, so its last digits depend
 * on that function.
 */
#include "portfolio/normal_tail.h"

#include <cmath>  // for erfc, exp, log, sqrt

namespace dorvak {

// erfc yields the tail directly; 1 minus a lower probability would lose its digits once z is
// large.
double NormalUpperTail(double z) { return 0.5 * std::erfc(z / std::sqrt(2.0)); }

double NormalUpperQuantile(double p) {
  // Acklam's rational approximation of the lower quantile at 1 - p, then
  // two Newton steps on the tail itself.
  static constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,
                                 -2.759285104469687e+02, 1.383577518672690e+02,
                                 -3.066479806614716e+01, 2.506628277459239e+00};
  static constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02,
                                 -1.556989798598866e+02, 6.680131188771972e+01,
                                 -1.328068155288572e+01};
  static constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01,
                                 -2.400758277161838e+00, -2.549732539343734e+00,
                                 4.374664141464968e+00,  2.938163982698783e+00};
  static constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01,
                                 2.445134137142996e+00, 3.754408661907416e+00};
  const double lower = 1 - p;  // the lower quantile's probability
  double z;
  // Near 0 the log takes p itself, as 1 - p has already rounded digits away. The minus sign turns
  // the lower quantile into the upper one: p = 0.01 gives t = 3.03 and z = 2.33.
  if (p < 0.02425) {
    const double t = std::sqrt(-2 * std::log(p));
    z = -(((((c[0] * t + c[1]) * t + c[2]) * t + c[3]) * t + c[4]) * t + c[5]) /
        ((((d[0] * t + d[1]) * t + d[2]) * t + d[3]) * t + 1);
  } else if (p > 1 - 0.02425) {
    const double t = std::sqrt(-2 * std::log(1 - p));
    z = (((((c[0] * t + c[1]) * t + c[2]) * t + c[3]) * t + c[4]) * t + c[5]) /
        ((((d[0] * t + d[1]) * t + d[2]) * t + d[3]) * t + 1);
  } else {
    const double r0 = lower - 0.5;
    const double r = r0 * r0;
    z = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * r0 /
        (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
  }
  for (int i = 0; i < 2; ++i) {
    const double density = std::exp(-z * z / 2) / std::sqrt(2 * 3.14159265358979323846);
    // Far out the density can underflow to 0, and dividing by it would ruin z.
    if (!(density > 0)) break;
    // The tail's slope is -density, so Newton's step is added: a tail still above p moves z up.
    z += (NormalUpperTail(z) - p) / density;
  }
  return z;
}

}  // namespace dorvak
