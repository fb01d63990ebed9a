#include "portfolio/lattice_plays.h"

#include <algorithm>  // for max
#include <cmath>      // for exp, expm1, log, sqrt

#include "portfolio/commercial_size.h"
#include "portfolio/play_structure.h"
#include "portfolio/totals.h"

namespace dorvak {

namespace {

// The chance left below the window, by a proven bound: wrapped to the
// window's top, where the tilt raises it by 1e8, it stays far below what is read.
constexpr double kBelowWindow = 1e-16;

}  // namespace

LatticePlays::LatticePlays(const Portfolio& portfolio, int curve)
    : portfolio_(portfolio), curve_(curve) {
  const std::size_t nodes = portfolio.Plays.size() + 1;
  terms_.resize(nodes);
  plays_.resize(nodes);
  used_.assign(nodes, false);
  for (int i = 0; i < static_cast<int>(portfolio.Terms.size()); ++i)
    if (portfolio.Terms[i].Curve == curve) terms_[Node(portfolio.Terms[i].Play)].push_back(i);
  for (int p = 0; p < static_cast<int>(portfolio.Plays.size()); ++p)
    plays_[Node(portfolio.Plays[p].Parent)].push_back(p);
  // A play is used when a term of the curve lies below it; parents come first.
  for (int p = static_cast<int>(portfolio.Plays.size()); p-- > 0;)
    used_[Node(p)] = used_[Node(p)] || !terms_[Node(p)].empty();
  for (int p = static_cast<int>(portfolio.Plays.size()); p-- > 0;)
    if (used_[Node(p)] && portfolio.Plays[p].Parent != kNoPlay)
      used_[Node(portfolio.Plays[p].Parent)] = true;
  // Where sizes are correlated below a play or a minimum cuts them, its
  // sum's moments are not those of independent parts.
  dependent_.assign(nodes, false);
  for (int p = static_cast<int>(portfolio.Plays.size()); p-- > 0;) {
    bool dependent = portfolio.Plays[static_cast<std::size_t>(p)].Correlation > 0;
    for (const int i : terms_[Node(p)])
      dependent = dependent || CutByMinimum(portfolio.Terms[static_cast<std::size_t>(i)],
                                            portfolio.Minimum);
    for (const int c : plays_[Node(p)]) dependent = dependent || dependent_[Node(c)];
    dependent_[Node(p)] = dependent;
  }
}

double LatticePlays::LargestLoading() const {
  double largest = 0;
  for (int p = 0; p < static_cast<int>(portfolio_.Plays.size()); ++p)
    if (Used(p)) largest = std::max(largest, FactorLoading(portfolio_, p));
  return largest;
}

Spread LatticePlays::SpreadOfTerm(int i) const {
  const RiskedTerm& term = portfolio_.Terms[static_cast<std::size_t>(i)];
  const double q = ChanceGivenPlay(portfolio_, term);
  if (CutByMinimum(term, portfolio_.Minimum)) {
    const CommercialSize size = SizeAtLeast(term, portfolio_.Minimum);
    return {0, q * size.Mean, q * size.Second - q * size.Mean * q * size.Mean};
  }
  const double s2 = term.Sigma * term.Sigma;
  const double lognormal_mean = std::exp(term.Mu + s2 / 2);
  const double mean = term.Shift + lognormal_mean;
  return {q >= 1 ? term.Shift : 0, q * mean,
          q * (lognormal_mean * lognormal_mean * std::expm1(s2) + (1 - q) * mean * mean)};
}

Spread LatticePlays::SpreadBelow(int play) const {
  Spread sum;
  auto add = [&](const Spread& s) {
    sum.least += s.least;
    sum.mean += s.mean;
    sum.variance += s.variance;
  };
  for (const int i : Terms(play)) add(SpreadOfTerm(i));
  for (const int p : Plays(play))
    if (Used(p)) add(SpreadOfPlay(p, portfolio_.Plays[static_cast<std::size_t>(p)].Chance));
  return sum;
}

Spread LatticePlays::SpreadOfPlay(int play, double chance) const {
  Spread works = SpreadBelow(play);
  if (dependent_[Node(play)]) {
    // Its own exact moments, once it works: what it adds to the bound is
    // bounded by them whatever ties its terms together.
    // The play's total is its sum times the chance that its chain works.
    const TotalMoments m = ExactMoments(PlayPortfolio(portfolio_, play), curve_);
    const double chain = ChainChance(portfolio_, play);
    works.mean = m.Mean / chain;
    works.variance = std::max((m.SD * m.SD + m.Mean * m.Mean) / chain - works.mean * works.mean, 0.0);
  }
  if (chance >= 1) return works;
  return {0, chance * works.mean,
          chance * works.variance + chance * (1 - chance) * works.mean * works.mean};
}

double LatticePlays::LowerBound(int root, double root_chance) const {
  if (root_chance < 1) return 0;
  double least = 0, above = 0, squares = 0;
  auto add = [&](const Spread& s) {
    least += s.least;
    above += s.mean - s.least;
    squares += s.variance + (s.mean - s.least) * (s.mean - s.least);
  };
  for (const int i : Terms(root)) add(SpreadOfTerm(i));
  for (const int p : Plays(root))
    if (Used(p)) add(SpreadOfPlay(p, portfolio_.Plays[static_cast<std::size_t>(p)].Chance));
  const double reach = std::sqrt(2 * std::log(1 / kBelowWindow) * squares);
  return least + std::max(above - reach, 0.0);
}

}  // namespace dorvak
