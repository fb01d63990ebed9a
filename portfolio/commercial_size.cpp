/*
 * Gives the chance, mean and second moment of a shifted lognormal size counted only from a minimum
 * up, in closed form from normal upper tails. One function works out all three; two others repeat
 * its formulas for the chance or the mean alone, so a change to one must be matched.
 */
#include "portfolio/commercial_size.h"

#include <cmath>  // for exp, log

#include "portfolio/normal_tail.h"

namespace dorvak {

CommercialSize SizeAtLeastGiven(const RiskedTerm& term, double minimum, double shared,
                                double own_sd) {
  const double mu = term.Mu + term.Sigma * shared;
  const double sigma = term.Sigma * own_sd;
  const double s = term.Shift;
  CommercialSize size;
  const double lognormal = std::exp(mu + sigma * sigma / 2);
  const double lognormal_second = std::exp(2 * mu + 2 * sigma * sigma);
  // The exponential part is above 0, so a minimum at or below Shift cuts nothing; leaving here
  // also keeps the logarithm's argument positive.
  if (!CutByMinimum(term, minimum)) {
    size.Chance = 1;
    size.Mean = s + lognormal;
    size.Second = s * s + 2 * s * lognormal + lognormal_second;
    return size;
  }
  // The normal score at which the size reaches the minimum; the moments of
  // exp(sigma X) above it move the threshold down by sigma per power.
  const double z = (std::log(minimum - s) - mu) / sigma;
  size.Chance = NormalUpperTail(z);
  const double first = NormalUpperTail(z - sigma);
  // Not divided by Chance: with s = 0, mu = 0, sigma = 1 and minimum 1, z is 0, Chance 0.5 and
  // Mean 1.649 x 0.841 = 1.387.
  size.Mean = s * size.Chance + lognormal * first;
  size.Second = s * s * size.Chance + 2 * s * lognormal * first +
                lognormal_second * NormalUpperTail(z - 2 * sigma);
  return size;
}

double ChanceAtLeastGiven(const RiskedTerm& term, double minimum, double shared, double own_sd) {
  if (!CutByMinimum(term, minimum)) return 1;
  return NormalUpperTail((std::log(minimum - term.Shift) - term.Mu - term.Sigma * shared) /
                         (term.Sigma * own_sd));
}

double MeanAtLeastGiven(const RiskedTerm& term, double minimum, double shared, double own_sd) {
  const double mu = term.Mu + term.Sigma * shared;
  const double sigma = term.Sigma * own_sd;
  const double lognormal = std::exp(mu + sigma * sigma / 2);
  if (!CutByMinimum(term, minimum)) return term.Shift + lognormal;
  const double z = (std::log(minimum - term.Shift) - mu) / sigma;
  return term.Shift * NormalUpperTail(z) + lognormal * NormalUpperTail(z - sigma);
}

CommercialSize SizeAtLeast(const RiskedTerm& term, double minimum) {
  // Shared part 0 and own SD 1 leave Mu and Sigma unchanged, which makes the result unconditional.
  return SizeAtLeastGiven(term, minimum, 0, 1);
}

}  // namespace dorvak
