/*
 * Checks a portfolio rule by rule, giving up at the first one broken, and supplies the chances
 * derived from its plays. The plays are checked before the terms because the marginal check on a
 * term walks the plays' parents through ChainChance, which tests no index and would not notice a
 * loop. The chance functions therefore count on a portfolio that has passed ValidatePortfolio.
 */
#include <cmath>  // for isfinite

#include "portfolio/risked_terms.h"

namespace dorvak {

std::optional<PortfolioProblem> ValidatePortfolio(const Portfolio& portfolio) {
  using E = PortfolioError;
  if (portfolio.Terms.empty()) return PortfolioProblem{E::kNoTerms};
  const int plays = static_cast<int>(portfolio.Plays.size());
  for (int p = 0; p < plays; ++p) {
    const Play& play = portfolio.Plays[p];
    // The negated range also refuses a NaN, which fails both comparisons. A chance of 0 is refused
    // since ChanceGivenPlay divides by the chain's product.
    if (!(play.Chance > 0 && play.Chance <= 1)) return PortfolioProblem{E::kPlayChanceOutOfRange, -1, p};
    // An earlier parent only: the chain of enclosing plays always ends.
    if (play.Parent != kNoPlay && (play.Parent < 0 || play.Parent >= p))
      return PortfolioProblem{E::kBadParent, -1, p};
    if (!(play.Correlation >= 0 && play.Correlation < 1))
      return PortfolioProblem{E::kCorrelationOutOfRange, -1, p};
    if (play.Parent != kNoPlay && play.Correlation < portfolio.Plays[play.Parent].Correlation)
      return PortfolioProblem{E::kCorrelationBelowOuter, -1, p};
  }
  if (!(portfolio.Minimum >= 0) || !std::isfinite(portfolio.Minimum))
    return PortfolioProblem{E::kBadMinimum};
  for (int i = 0; i < static_cast<int>(portfolio.Terms.size()); ++i) {
    const RiskedTerm& term = portfolio.Terms[i];
    if (term.Curve != 1 && term.Curve != 2) return PortfolioProblem{E::kBadCurve, i};
    if (term.Play != kNoPlay && (term.Play < 0 || term.Play >= plays))
      return PortfolioProblem{E::kUnknownPlay, i, term.Play};
    if (!(term.MP > 0 && term.MP <= 1)) return PortfolioProblem{E::kMpOutOfRange, i, term.Play};
    // The term's play index is known to be good by now. With a play of chance 0.5 inside one of
    // 0.4 the chain is 0.2, so a marginal MP of 0.25 is refused.
    if (term.Play != kNoPlay && portfolio.Reading == MpReading::kMarginal &&
        term.MP > ChainChance(portfolio, term.Play))
      return PortfolioProblem{E::kMpAbovePlayChance, i, term.Play};
    if (!(term.Sigma > 0) || !std::isfinite(term.Sigma) || !std::isfinite(term.Mu) ||
        !std::isfinite(term.Shift))
      return PortfolioProblem{E::kBadLognormal, i};
    if (term.Shift < 0) return PortfolioProblem{E::kNegativeShift, i};
  }
  return std::nullopt;
}

// Multiplies from the play outwards through its parents; kNoPlay gives the empty product, 1.
double ChainChance(const Portfolio& portfolio, int play) {
  double chance = 1;
  for (; play != kNoPlay; play = portfolio.Plays[static_cast<std::size_t>(play)].Parent)
    chance *= portfolio.Plays[static_cast<std::size_t>(play)].Chance;
  return chance;
}

double MarginalChance(const Portfolio& portfolio, const RiskedTerm& term) {
  if (term.Play == kNoPlay || portfolio.Reading == MpReading::kMarginal) return term.MP;
  return ChainChance(portfolio, term.Play) * term.MP;
}

// The inverse of MarginalChance: a marginal MP of 0.1 under a chain of 0.2 gives 0.5.
double ChanceGivenPlay(const Portfolio& portfolio, const RiskedTerm& term) {
  if (term.Play == kNoPlay || portfolio.Reading == MpReading::kGivenPlay) return term.MP;
  // MP <= the chain's chance, so the quotient is at most 1 apart from rounding.
  const double q = term.MP / ChainChance(portfolio, term.Play);
  return q > 1 ? 1 : q;
}

}  // namespace dorvak
