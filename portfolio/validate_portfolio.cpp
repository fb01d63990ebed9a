/*
 * Checks a portfolio before its totals are computed and converts a term's MP between the two
 * readings; the conversions index PlayChances and divide by a play's chance with no test of their
 * own, so they rely on ValidatePortfolio having returned nullopt.
 */
#include <cmath>  // for isfinite

#include "portfolio/risked_terms.h"

namespace dorvak {

std::optional<PortfolioProblem> ValidatePortfolio(const Portfolio& portfolio) {
  using E = PortfolioError;
  if (portfolio.Terms.empty()) return PortfolioProblem{E::kNoTerms};
  const int plays = static_cast<int>(portfolio.PlayChances.size());
  for (int p = 0; p < plays; ++p) {
    const double chance = portfolio.PlayChances[p];
    // Negated so that a NaN, for which both comparisons are false, is refused too.
    if (!(chance > 0 && chance <= 1)) return PortfolioProblem{E::kPlayChanceOutOfRange, -1, p};
  }
  for (int i = 0; i < static_cast<int>(portfolio.Terms.size()); ++i) {
    const RiskedTerm& term = portfolio.Terms[i];
    if (term.Curve != 1 && term.Curve != 2) return PortfolioProblem{E::kBadCurve, i};
    // Has to precede the marginal check below, which uses Play as an index.
    if (term.Play != kNoPlay && (term.Play < 0 || term.Play >= plays))
      return PortfolioProblem{E::kUnknownPlay, i, term.Play};
    if (!(term.MP > 0 && term.MP <= 1)) return PortfolioProblem{E::kMpOutOfRange, i, term.Play};
    if (term.Play != kNoPlay && portfolio.Reading == MpReading::kMarginal &&
        term.MP > portfolio.PlayChances[term.Play])
      return PortfolioProblem{E::kMpAbovePlayChance, i, term.Play};
    if (!(term.Sigma > 0) || !std::isfinite(term.Sigma) || !std::isfinite(term.Mu) ||
        !std::isfinite(term.Shift))
      return PortfolioProblem{E::kBadLognormal, i};
    if (term.Shift < 0) return PortfolioProblem{E::kNegativeShift, i};
  }
  return std::nullopt;
}

double MarginalChance(const Portfolio& portfolio, const RiskedTerm& term) {
  if (term.Play == kNoPlay || portfolio.Reading == MpReading::kMarginal) return term.MP;
  // Given-play, P = 0.5 and MP = 0.2: the marginal chance is 0.1.
  return portfolio.PlayChances[term.Play] * term.MP;
}

// The reverse of MarginalChance: a marginal MP of 0.2 in a play with P = 0.5 becomes 0.4.
double ChanceGivenPlay(const Portfolio& portfolio, const RiskedTerm& term) {
  if (term.Play == kNoPlay || portfolio.Reading == MpReading::kGivenPlay) return term.MP;
  // MP <= P, so the quotient is at most 1 apart from rounding.
  const double q = term.MP / portfolio.PlayChances[term.Play];
  return q > 1 ? 1 : q;
}

}  // namespace dorvak
