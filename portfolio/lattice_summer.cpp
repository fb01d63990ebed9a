#include "portfolio/lattice_summer.h"

#include <algorithm>  // for max, min
#include <cmath>      // for ceil, exp, log, sqrt
#include <complex>    // for complex
#include <iterator>   // for size
#include <utility>    // for move

#include "portfolio/commercial_size.h"
#include "portfolio/lattice_mass.h"
#include "portfolio/play_structure.h"

namespace dorvak {

namespace {

// The shared part of the terms' normal scores at points: a correlated
// play's factor is integrated around each point of its enclosing play by
// Gauss-Hermite nodes, or, where that takes fewer points (inside a play
// with many points of its own), by the trapezoid rule on one grid of its
// own, a step apart, each point's weights those of the normal step between,
// which converges as exp(-2 pi^2 (loading / step)^2) once the step also
// resolves what the sums do in between. Refinement k takes kScoreNodes[k]
// nodes and a step of the largest loading times kFullStepNodes over them
// (never more than a play's own loading). The errors fall by ten and more
// a refinement: on 1,000 prospects in plays of R 0.3 each holding one of R
// 0.6, the fractiles stood 2e-3, 2e-4, 2e-5, 4e-6 and 7e-7 from those of
// 64 nodes and a step of a twentieth of the loading with 4, 6, 8, 10 and 12
// nodes (see the choice in LatticeTotal).
constexpr int kScoreNodes[] = {6,  8,  10, 12,  16,  20,  24,  32, 40,
                               48, 64, 80, 96, 128, 160, 192, 256};
constexpr int kFullStepNodes = 8;
constexpr int kScoreRefinements = static_cast<int>(std::size(kScoreNodes)) - 1;
// A grid reaches this many of its scores' standard deviations either way
// (the weight beyond is below 1e-10).
constexpr double kScoreReach = 6.5;
// At most this many points a play (a loading far below the step would ask
// for more).
constexpr int kMostScorePoints = 512;
// Gauss-Hermite nodes of less weight than this change no probability that
// is read.
constexpr double kNegligibleWeight = 1e-12;
// Points of a rule whose weight in the total is below this take their
// terms on a lattice of kCoarseRatio times the step (passes at h, 2h, 4h
// scale them alike, so the error read from the passes holds them too);
// such a window keeps kLeastCoarseCells cells at least.
constexpr double kCoarseWeight = 1e-5;
constexpr std::size_t kCoarseRatio = 4;
constexpr std::size_t kLeastCoarseCells = 64;

}  // namespace

int LatticeSummer::Refinements() { return kScoreRefinements; }

LatticeSummer::LatticeSummer(const Portfolio& portfolio, const LatticePlays& tree, int root,
                             double root_chance, double tail, LatticeTransforms& transforms,
                             const ProgressReport& progress)
    : portfolio_(portfolio),
      tree_(tree),
      root_(root),
      root_chance_(root_chance),
      tail_(tail),
      transforms_(transforms),
      progress_(progress),
      nodes_(kScoreNodes[0]) {}

void LatticeSummer::SetScoreRefinement(int k) {
  nodes_ = kScoreNodes[k];
  score_step_ =
      tree_.LargestLoading() * std::min(1.0, static_cast<double>(kFullStepNodes) / nodes_);
}

std::vector<LatticePass> LatticeSummer::Run(const std::vector<LatticeWindow>& windows) {
  done_ = 0;
  // Outside every play, and at the root's own play, the shared part of
  // the scores is 0 (an enclosing play's factor is integrated around it).
  TransformsAtScores at_zero = Below(root_, {0.0}, {1.0}, windows);
  Transforms& sums = at_zero[0];
  std::vector<LatticePass> passes;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    if (root_ != kNoPlay) {
      Transform played = LatticeTransforms::One(windows[i]);
      MultiplyPlay(root_chance_, sums[i], played);
      sums[i] = std::move(played);
    }
    passes.push_back({windows[i], transforms_.Masses(windows[i], sums[i])});
  }
  return passes;
}

LatticeSummer::FactorRule LatticeSummer::RuleOf(int play, const std::vector<double>& around) {
  const double loading = FactorLoading(portfolio_, play);
  const double reach =
      kScoreReach * std::sqrt(portfolio_.Plays[static_cast<std::size_t>(play)].Correlation);
  const double step =
      std::max(std::min(score_step_, loading), 2 * reach / kMostScorePoints);
  const int half = static_cast<int>(std::ceil(reach / step));
  FactorRule rule;
  if (around.size() * static_cast<std::size_t>(nodes_) <= static_cast<std::size_t>(2 * half + 1)) {
    // The nodes of negligible weight lie far out, where the sizes, and
    // so their cells, are largest: left out.
    const NormalQuadrature& gauss = Rule(nodes_);
    std::vector<std::size_t> kept;
    for (std::size_t r = 0; r < gauss.Nodes.size(); ++r)
      if (gauss.Weights[r] >= kNegligibleWeight) kept.push_back(r);
    for (std::size_t j = 0; j < around.size(); ++j)
      for (const std::size_t r : kept) rule.points.push_back(around[j] + loading * gauss.Nodes[r]);
    for (std::size_t j = 0; j < around.size(); ++j) {
      std::vector<double> w(rule.points.size(), 0.0);
      for (std::size_t i = 0; i < kept.size(); ++i) w[j * kept.size() + i] = gauss.Weights[kept[i]];
      rule.weights.push_back(std::move(w));
    }
    return rule;
  }
  for (int k = -half; k <= half; ++k) rule.points.push_back(k * step);
  for (const double from : around) {
    std::vector<double> w(rule.points.size());
    for (std::size_t m = 0; m < rule.points.size(); ++m) {
      const double z = (rule.points[m] - from) / loading;
      w[m] = z * z <= kScoreReach * kScoreReach ? std::exp(-z * z / 2) : 0;
    }
    rule.weights.push_back(std::move(w));
  }
  return rule;
}

const NormalQuadrature& LatticeSummer::Rule(int nodes) {
  NormalQuadrature& rule = rules_[nodes];
  if (rule.Nodes.empty()) rule = GaussHermite(nodes);
  return rule;
}

LatticeSummer::TransformsAtScores LatticeSummer::Below(int play, const std::vector<double>& scores,
                                                      const std::vector<double>& weights,
                                                      const std::vector<LatticeWindow>& windows) {
  TransformsAtScores products(scores.size());
  for (Transforms& at : products)
    for (const LatticeWindow& window : windows) at.push_back(LatticeTransforms::One(window));
  const double minimum = portfolio_.Minimum;
  // Points of a weight so small that an error sixteen times as large moves
  // nothing read take their terms at kCoarseRatio times the step, on
  // windows of as many times fewer cells, where those stay large.
  bool coarse_fits = coarse_far_points_;
  for (const LatticeWindow& window : windows)
    coarse_fits = coarse_fits && window.Size % (2 * kCoarseRatio) == 0 &&
                  window.Size / kCoarseRatio >= kLeastCoarseCells;
  std::vector<LatticeWindow> coarse_windows;
  if (coarse_fits)
    for (const LatticeWindow& window : windows)
      coarse_windows.push_back(LatticeTransforms::Coarser(window, kCoarseRatio));
  for (const int i : tree_.Terms(play)) {
    const RiskedTerm& term = portfolio_.Terms[static_cast<std::size_t>(i)];
    const double q = ChanceGivenPlay(portfolio_, term);
    const double own = OwnScoreSD(portfolio_, term);
    const bool cut = CutByMinimum(term, minimum);
    for (std::size_t j = 0; j < scores.size(); ++j) {
      // Given the shared part, a shifted lognormal of its own.
      const double mu = term.Mu + term.Sigma * scores[j];
      const double sigma = term.Sigma * own;
      const double chance = cut ? q * ChanceAtLeastGiven(term, minimum, scores[j], own) : q;
      if (!(chance > 0)) continue;
      const bool coarse = coarse_fits && weights[j] < kCoarseWeight && scores[j] > 0;
      const std::vector<LatticeWindow>& on = coarse ? coarse_windows : windows;
      LatticeAllocation success = AllocateSuccess(term.Shift, mu, sigma, on[0].Step, on[0].Top(),
                                                  tail_, cut ? minimum : 0);
      for (std::size_t w = 0; w < windows.size(); ++w) {
        if (w > 0) success = Coarsened(success, on[w - 1].Step, on[w].Top());
        if (coarse)
          transforms_.MultiplyCoarseTerm(windows[w], kCoarseRatio, chance, success, products[j][w]);
        else
          transforms_.MultiplyTerm(windows[w], chance, success, products[j][w]);
      }
    }
    if ((++done_ & 255) == 0) progress_(done_);
  }
  for (const int p : tree_.Plays(play)) {
    if (!tree_.Used(p)) continue;
    const double chance = portfolio_.Plays[static_cast<std::size_t>(p)].Chance;
    const double loading = FactorLoading(portfolio_, p);
    if (loading == 0) {
      const TransformsAtScores works = Below(p, scores, weights, windows);
      for (std::size_t j = 0; j < scores.size(); ++j)
        for (std::size_t w = 0; w < windows.size(); ++w)
          MultiplyPlay(chance, works[j][w], products[j][w]);
      continue;
    }
    // The play's own factor: its sums at the points of its rule, mixed
    // for each point here.
    const FactorRule rule = RuleOf(p, scores);
    // A point's weight: the most it has in the total through any point here.
    std::vector<double> point_weights(rule.points.size(), 0.0);
    for (std::size_t j = 0; j < scores.size(); ++j) {
      double sum = 0;
      for (const double w : rule.weights[j]) sum += w;
      if (!(sum > 0)) continue;
      for (std::size_t m = 0; m < rule.points.size(); ++m)
        point_weights[m] = std::max(point_weights[m], weights[j] * rule.weights[j][m] / sum);
    }
    const TransformsAtScores works = Below(p, rule.points, point_weights, windows);
    for (std::size_t j = 0; j < scores.size(); ++j)
      for (std::size_t w = 0; w < windows.size(); ++w)
        MultiplyPlay(chance, Mixed(works, w, rule.weights[j]), products[j][w]);
  }
  return products;
}

Transform LatticeSummer::Mixed(const TransformsAtScores& at, std::size_t w,
                       const std::vector<double>& weights) {
  double top_scale = -INFINITY;
  std::size_t live = 1;
  for (std::size_t m = 0; m < at.size(); ++m)
    if (weights[m] > 0) {
      top_scale = std::max(top_scale, at[m][w].LogScale);
      live = std::max(live, at[m][w].Live);
    }
  Transform mixed;
  mixed.Values.assign(at.front()[w].Values.size(), 0.0);
  mixed.Live = live;
  double scale = 0, weight_sum = 0;
  for (std::size_t m = 0; m < at.size(); ++m) {
    if (!(weights[m] > 0)) continue;
    weight_sum += weights[m];
    const Transform& t = at[m][w];
    const double weight = weights[m] * std::exp(t.LogScale - top_scale);
    if (!(weight > 0)) continue;
    scale += weight;
    const std::complex<double>* values = t.Values.data();
    std::complex<double>* into = mixed.Values.data();
    for (std::size_t k = 0; k < t.Live; ++k) into[k] += weight * values[k];
  }
  for (std::size_t k = 0; k < live; ++k) mixed.Values[k] /= scale;
  mixed.LogScale = top_scale + std::log(scale / weight_sum);
  return mixed;
}

}  // namespace dorvak
