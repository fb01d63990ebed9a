// The lattice method: one product of every term's transform over a window
// of the lattice that holds the total, at three steps h, 2h and 4h, read as
// an error falling with the square of the step.
#include <algorithm>  // for max, min, sort, upper_bound
#include <cmath>      // for ceil, exp, expm1, fabs, log, sqrt, isfinite
#include <array>      // for array
#include <complex>    // for complex
#include <iterator>   // for size
#include <map>        // for map
#include <optional>   // for optional
#include <cstdint>    // for int64_t
#include <utility>    // for move
#include <vector>     // for vector

#include "portfolio/commercial_size.h"
#include "portfolio/gauss_hermite.h"
#include "portfolio/lattice_mass.h"
#include "portfolio/lattice_reader.h"
#include "portfolio/lattice_transform.h"
#include "portfolio/play_structure.h"
#include "portfolio/total_methods.h"

namespace dorvak {

namespace {

// Mass the method may misplace in all (tails cut), as a share of the
// smallest exceedance probability read: far below what moves a fractile by
// the target.
constexpr double kMisplacedShare = 1e-8;
// The chance left below the window, by a proven bound: wrapped to the
// window's top, where the tilt raises it by 1e8, it stays far below what is read.
constexpr double kBelowWindow = 1e-16;
constexpr double kCoarseCells = 2048;
constexpr double kCoarseCellsPerGap = 16;
constexpr int kCoarsePasses = 4;
// Room above the highest amount read, so that holding the terms at the top
// cell changes nothing that is read.
constexpr double kTopMargin = 1.1;
// About 32 MB a transform buffer at most; more is refused.
constexpr std::size_t kMaxCells = std::size_t{1} << 22;
// The estimated error the passes aim below, as a share of the target, and
// how many times the step may halve to get there (structure finer than a
// cell, as a narrow term far above 0 or terms far below a cell near 0,
// converges only as the step itself; each halving costs as much as all
// the passes before it).
constexpr double kErrorRoom = 0.5;
constexpr double kSmallestGapOfSD = 0.01;
constexpr int kRefinements = 8;
// Amounts up to this share of the SD are read from the bottom's own window
// where one is needed (see LatticeTotal).
constexpr double kLowEndOfSD = 0.2;
// With correlated plays, where a pass costs most, the coarse passes' error
// predicts the fine one's (the two agreed to 10 % on 1,000 prospects): the
// fine step is the one that puts the error predicted at this share of the
// room, no more than half as small as the cells per gap ask and never
// coarser than the coarse passes' (a step too fine costs a pass at that
// step; one too coarse, its halving). Where the amounts near 0 are read
// apart, only the rest's error predicts: theirs, at a hundred times the
// rest's in a play's total, made its step twice as fine as it needed and its
// error end a hundred times below the target.
constexpr double kPredictedShare = 0.7;
constexpr double kLeastShrink = 0.5;
constexpr double kMostGrowth = 8;

// Mean, variance and least value of a part of the total (a term, or a
// play's sum), for the lower bound of the window.
struct Spread {
  double least = 0, mean = 0, variance = 0;
};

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
constexpr double kLargestScoreRatio = 0.5;
constexpr double kLeastScoreRatio = 0.1;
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

// The terms of one curve below each play: index play + 1, 0 for none.
class LatticePlays {
 public:
  LatticePlays(const Portfolio& portfolio, int curve) : portfolio_(portfolio), curve_(curve) {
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
  static std::size_t Node(int play) { return static_cast<std::size_t>(play + 1); }
  const std::vector<int>& Terms(int play) const { return terms_[Node(play)]; }
  const std::vector<int>& Plays(int play) const { return plays_[Node(play)]; }
  bool Used(int play) const { return used_[Node(play)]; }
  // The largest factor loading of a play holding terms of the curve (0:
  // their sizes are independent).
  double LargestLoading() const {
    double largest = 0;
    for (int p = 0; p < static_cast<int>(portfolio_.Plays.size()); ++p)
      if (Used(p)) largest = std::max(largest, FactorLoading(portfolio_, p));
    return largest;
  }

  Spread SpreadOfTerm(int i) const {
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
  Spread SpreadBelow(int play) const {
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
  Spread SpreadOfPlay(int play, double chance) const {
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

  // Maurer's bound for a sum of independent non-negative parts: P(T <= E T - s)
  // <= exp(-s^2 / (2 sum E[Y^2])), each part taken above its least value.
  // The parts are the terms outside every play and the outermost plays,
  // whose factors and chances are their own.
  double LowerBound(int root, double root_chance) const {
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

 private:
  const Portfolio& portfolio_;
  int curve_;
  std::vector<std::vector<int>> terms_;
  std::vector<std::vector<int>> plays_;
  std::vector<bool> used_;
  std::vector<bool> dependent_;
};

// A sum's transform on each window, at each point of a grid of scores.
using Transforms = std::vector<Transform>;                  // by window
using TransformsAtScores = std::vector<Transforms>;         // by point

class LatticeSummer {
 public:
  LatticeSummer(const Portfolio& portfolio, const LatticePlays& tree, int root, double root_chance,
                double tail, LatticeTransforms& transforms, const ProgressReport& progress)
      : portfolio_(portfolio),
        tree_(tree),
        root_(root),
        root_chance_(root_chance),
        tail_(tail),
        transforms_(transforms),
        progress_(progress) {}

  // The refinement of the factors' rules (see kScoreNodes).
  void SetScoreRefinement(int k) {
    nodes_ = kScoreNodes[k];
    score_step_ =
        tree_.LargestLoading() * std::min(1.0, static_cast<double>(kFullStepNodes) / nodes_);
  }

  // Passes over windows of steps h, 2h, 4h ... (each of half the size of
  // the one before): each term is allocated once, at h, and coarsened.
  std::vector<LatticePass> Run(const std::vector<LatticeWindow>& windows) {
    done_ = 0;
    // Outside every play, and at the root's own play, the shared part of
    // the scores is 0 (an enclosing play's factor is integrated around it).
    TransformsAtScores at_zero = Below(root_, {0.0}, windows);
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

 private:
  // A correlated play's points and, for each point of its enclosing play,
  // their weights (summing to 1 or not: they are normalised where mixed).
  struct FactorRule {
    std::vector<double> points;
    std::vector<std::vector<double>> weights;  // by enclosing point, then point
  };
  FactorRule RuleOf(int play, const std::vector<double>& around) {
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

  const NormalQuadrature& Rule(int nodes) {
    NormalQuadrature& rule = rules_[nodes];
    if (rule.Nodes.empty()) rule = GaussHermite(nodes);
    return rule;
  }

  // The sum of the terms and plays below play given each shared part of
  // their scores.
  TransformsAtScores Below(int play, const std::vector<double>& scores,
                           const std::vector<LatticeWindow>& windows) {
    TransformsAtScores products(scores.size());
    for (Transforms& at : products)
      for (const LatticeWindow& window : windows) at.push_back(LatticeTransforms::One(window));
    const double minimum = portfolio_.Minimum;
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
        LatticeAllocation success = AllocateSuccess(term.Shift, mu, sigma, windows[0].Step,
                                                    windows[0].Top(), tail_, cut ? minimum : 0);
        for (std::size_t w = 0; w < windows.size(); ++w) {
          if (w > 0) success = Coarsened(success, windows[w - 1].Step, windows[w].Top());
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
        const TransformsAtScores works = Below(p, scores, windows);
        for (std::size_t j = 0; j < scores.size(); ++j)
          for (std::size_t w = 0; w < windows.size(); ++w)
            MultiplyPlay(chance, works[j][w], products[j][w]);
        continue;
      }
      // The play's own factor: its sums at the points of its rule, mixed
      // for each point here.
      const FactorRule rule = RuleOf(p, scores);
      const TransformsAtScores works = Below(p, rule.points, windows);
      for (std::size_t j = 0; j < scores.size(); ++j)
        for (std::size_t w = 0; w < windows.size(); ++w)
          MultiplyPlay(chance, Mixed(works, w, rule.weights[j]), products[j][w]);
    }
    return products;
  }

  // The weighted mean of the sums at the grid's points on window w.
  static Transform Mixed(const TransformsAtScores& at, std::size_t w,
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

  const Portfolio& portfolio_;
  const LatticePlays& tree_;
  int root_;
  double root_chance_;
  double tail_;
  LatticeTransforms& transforms_;
  const ProgressReport& progress_;
  int nodes_ = kScoreNodes[0];
  double score_step_ = 1;
  std::map<int, NormalQuadrature> rules_;
  std::size_t done_ = 0;
};

// The estimates of a total T that is 0 unless a chain of plays of this
// chance works, from a pass of its sum W given that the chain works: P(T >
// x) = chain P(W > x) for x >= 0, so T's amount at level p is W's at p /
// chain.
TotalEstimates EstimatesOf(const LatticePass& pass, int curve, const TotalMoments& moments,
                           double chain) {
  TotalEstimates total;
  total.Curve = curve;
  const LatticeReader reader(pass, std::min(moments.PAny / chain, 1.0));
  FillFromQuantiles(total, moments, [&](double p) { return reader.Quantile(p / chain); });
  total.Mode = reader.Mode();
  total.Step = pass.window.Step;
  total.Cells = pass.mass.size();
  return total;
}

// The smallest gap between neighbouring positive fractiles, conditional
// and unconditional apart (with a positive total nearly certain the two sets
// nearly coincide, and their differences are no gaps).
double SmallestGap(const TotalEstimates& total) {
  const double scale = total.CondF.back();
  double gap = scale;
  for (const auto* f : {&total.UncondF, &total.CondF})
    for (int j = 1; j < kFractiles; ++j) {
      const double d = (*f)[j] - (*f)[j - 1];
      if ((*f)[j - 1] > 0 && d > 1e-9 * scale) gap = std::min(gap, d);
    }
  return gap;
}

// The step that puts enough cells between the fractiles. Near 0 an amount
// is read to a share of the SD, not of itself, so gaps far below the SD
// need no more cells than one of a hundredth of it.
double StepFor(const TotalEstimates& coarse, double cells_per_gap) {
  return std::max(SmallestGap(coarse), kSmallestGapOfSD * coarse.SD) / cells_per_gap;
}

// The highest amount the estimates read.
double HighestRead(const TotalEstimates& total) {
  double high = total.CondF.back();
  for (const double x : total.CurveX) high = std::max(high, x);
  return high;
}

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

// The largest change of a fractile or curve point between two estimates,
// relative to the amount, or to a tenth of the SD below it.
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

// Amounts of an estimate (its fractiles and curve points) chosen by their size.
struct AmountMask {
  std::array<bool, kFractiles> uncond{}, cond{};
  std::array<bool, kCurvePoints> curve{};
};
AmountMask AtOrBelow(const TotalEstimates& total, double x) {
  AmountMask mask;
  for (int j = 0; j < kFractiles; ++j) {
    mask.uncond[j] = total.UncondF[j] <= x;
    mask.cond[j] = total.CondF[j] <= x;
  }
  for (int k = 0; k < kCurvePoints; ++k) mask.curve[k] = total.CurveX[k] <= x;
  return mask;
}
// a with its amounts where the mask is `where` taken from b.
TotalEstimates Replaced(TotalEstimates a, const TotalEstimates& b, const AmountMask& mask,
                        bool where = true) {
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
// The error of three passes' extrapolation on the amounts the mask leaves
// out (those it holds stay as in the finest pass, which changes none).
double ErrorOutside(const std::vector<TotalEstimates>& three, const AmountMask& mask,
                    bool where = true) {
  return Extrapolated(three[0], Replaced(three[1], three[0], mask, where),
                      Replaced(three[2], three[0], mask, where))
      .EstimatedError;
}

// A total that may be 0 holds its least amounts near 0, where they are read
// to a share of the SD and the structure of its small terms is finest:
// where they alone keep the error above the target, they are read from a
// window of their own over the bottom, of a quarter of the step, far
// smaller than the whole one and refined apart from it.
class BottomWindow {
  static constexpr double kRoom = kTargetRelativeError * kErrorRoom;
  // How much finer than the whole lattice's its step may be, and the share
  // of the room its first passes aim at (too fine a window costs its cells
  // at every pass; too coarse, a halving of a window that is small).
  static constexpr std::size_t kLeastBottomRatio = 2;
  static constexpr std::size_t kMostBottomRatio = 64;
  static constexpr double kBottomShare = 0.5;
  // Where the whole lattice's step is not predicted, a quarter of it: there
  // the rest's error just above the window can stand above its estimate
  // (1.3e-5 against 1.0e-5 in a play's total beside a finer run), and a
  // window no finer keeps the error stated above it.
  static constexpr std::size_t kUnpredictedRatio = 4;

 public:
  // None where the amounts that keep the error above the target reach too
  // far up. three: the whole lattice's passes at step, 2 step, 4 step, each
  // holding no more than high; passes_at(h, size) gives such passes.
  template <typename Passes>
  static std::optional<BottomWindow> For(const std::vector<TotalEstimates>& three, double step,
                                         double high, bool predicted, Passes passes_at) {
    std::vector<double> amounts(three[0].CurveX.begin(), three[0].CurveX.end());
    amounts.insert(amounts.end(), three[0].CondF.begin(), three[0].CondF.end());
    amounts.insert(amounts.end(), three[0].UncondF.begin(), three[0].UncondF.end());
    std::sort(amounts.begin(), amounts.end());
    // The least amount below which, read apart, the rest is within the target.
    double below = -1;
    for (const double x : amounts)
      if (ErrorOutside(three, AtOrBelow(three[0], x)) <= kRoom) {
        below = x;
        break;
      }
    auto top_for = [&](double x) { return x * kTopMargin + 16 * step; };
    // With every amount read to a share of the SD, where their error
    // wanders most, unless a far tail makes the SD too wide for that.
    if (below >= 0 && top_for(kLowEndOfSD * three[0].SD) * 8 <= high)
      below = std::max(below, kLowEndOfSD * three[0].SD);
    const double top = top_for(below);
    if (below < 0 || top * 8 > high) return std::nullopt;
    BottomWindow bottom;
    bottom.below_ = below;
    bottom.amounts_ = AtOrBelow(three[0], below);
    // Its step a power of two finer than the whole lattice's, as puts the
    // error of its amounts there, falling as the square of the step, at a
    // share of the room.
    const double error_here = ErrorOutside(three, bottom.amounts_, false);
    const std::size_t cells = TransformSizeAtLeast(static_cast<std::size_t>(std::ceil(top / step)) + 3);
    std::size_t finer = predicted ? kLeastBottomRatio : kUnpredictedRatio;
    while (predicted && finer < kMostBottomRatio && cells * finer * 2 <= kMaxCells &&
           error_here > kBottomShare * kRoom * static_cast<double>(finer * finer))
      finer *= 2;
    if (cells * finer > kMaxCells) return std::nullopt;
    bottom.step_ = step / static_cast<double>(finer);
    bottom.size_ = finer * cells;
    bottom.three_ = passes_at(bottom.step_, bottom.size_);
    return bottom;
  }

  // The whole lattice's passes with the amounts near 0 read from here.
  TotalEstimates Combined(const std::vector<TotalEstimates>& whole) const {
    const std::vector<TotalEstimates>& l = three_;
    TotalEstimates out = Extrapolated(Replaced(whole[0], l[0], amounts_),
                                      Replaced(whole[1], l[1], amounts_),
                                      Replaced(whole[2], l[2], amounts_));
    // A peak near 0 from the finer cells too.
    if (out.Mode && *out.Mode <= below_ && l[0].Mode) out.Mode = l[0].Mode;
    return out;
  }

  // Halves the step where the error of the amounts read here is above the
  // target; false where the window would not fit.
  template <typename Pass>
  bool Refined(Pass pass_at) {
    if (ErrorOutside(three_, amounts_, false) <= kRoom) return true;
    if (size_ * 2 > kMaxCells) return false;
    step_ /= 2;
    size_ *= 2;
    TotalEstimates fine = pass_at(step_, size_);
    three_ = {std::move(fine), std::move(three_[0]), std::move(three_[1])};
    return true;
  }

  // Whether the whole lattice's error of the other amounts is above the target.
  bool RestAboveTarget(const std::vector<TotalEstimates>& whole) const {
    return ErrorOutside(whole, amounts_) > kRoom;
  }

 private:
  double below_ = 0;  // the amounts up to this are read here
  AmountMask amounts_;
  double step_ = 0;
  std::size_t size_ = 0;
  std::vector<TotalEstimates> three_;
};

// The term that stretches the lattice most: the widest.
int WidestTerm(const Portfolio& portfolio, int curve) {
  int widest = -1;
  for (int i = 0; i < static_cast<int>(portfolio.Terms.size()); ++i) {
    const RiskedTerm& t = portfolio.Terms[static_cast<std::size_t>(i)];
    if (t.Curve == curve &&
        (widest < 0 || t.Sigma > portfolio.Terms[static_cast<std::size_t>(widest)].Sigma))
      widest = i;
  }
  return widest;
}

}  // namespace

LatticeOutcome LatticeTotal(const Portfolio& whole, int curve, int play,
                            const TotalMoments& moments, const TotalsOptions& options,
                            const ProgressReport& progress) {
  // Below, the sum given that the chain works (W), read as the total.
  const GivenChain given = GivenChainWorks(whole, curve, play);
  const Portfolio& portfolio = given.Chance < 1 ? given.Given : whole;
  const double chain = given.Chance;
  // Its own (of a chain of small chance, the total's squares underflow).
  const TotalMoments works = chain < 1 ? ExactMoments(portfolio, curve) : moments;
  const LatticePlays tree(portfolio, curve);
  const double root_chance = play == kNoPlay ? 1 : ChainChance(portfolio, play);
  const double lowest = LevelsFor(moments.PAny).Lowest / chain;
  const double misplaced = kMisplacedShare * lowest;
  double chances = 0;
  for (const RiskedTerm& term : portfolio.Terms)
    if (term.Curve == curve) chances += ChanceGivenPlay(portfolio, term);
  const double tail = std::min(misplaced / (2 * chances), 0.25);
  const double low = tree.LowerBound(play, root_chance);
  LatticeTransforms transforms;
  LatticeSummer summer(portfolio, tree, play, root_chance, tail, transforms, progress);
  const PortfolioProblem too_wide{PortfolioError::kBeyondAccuracy, WidestTerm(portfolio, curve), -1};

  // Cantelli's bound: no more than the lowest level read lies above this.
  double high = works.Mean + works.SD * std::sqrt((1 - lowest) / lowest) * 1.01;
  const double cantelli = high;
  double step = (high - low) / kCoarseCells;
  auto cells_for = [&](double h) { return std::ceil(high / h) - std::floor(low / h) + 2; };
  auto pass_at = [&](double h, std::size_t size) {
    return EstimatesOf(summer.Run({WindowFor(low, h, size)})[0], curve, moments, chain);
  };
  // Three passes at h, 2h and 4h.
  auto passes_at = [&](double h, std::size_t size) {
    std::vector<TotalEstimates> out;
    for (const LatticePass& pass : summer.Run({WindowFor(low, h, size), WindowFor(low, 2 * h, size / 2),
                                               WindowFor(low, 4 * h, size / 4)}))
      out.push_back(EstimatesOf(pass, curve, moments, chain));
    return out;
  };
  const bool correlated = tree.LargestLoading() > 0;
  // The sizes of the three passes, each twice the next, so that their plans
  // are shared with the passes of a finer step.
  auto size_at = [&](double h) -> std::size_t {
    const double cells = cells_for(4 * h) + 1;
    if (!(cells * 4 <= static_cast<double>(kMaxCells))) return 0;
    return 4 * TransformSizeAtLeast(static_cast<std::size_t>(cells));
  };
  // Correlated plays: the refinements 0, 1, 2 ... of the rules are read at
  // four times the coarse step, where their changes are those of any finer
  // lattice (on 1,000 prospects in plays of R 0.3 holding plays of R 0.6,
  // 2.58e-5 at the coarse step, 2.58e-5 at twice and 2.48e-5 at four times
  // it), until the changes fall geometrically, each at most kLargestScoreRatio
  // of the one before. A refinement's error is then bounded by the sum of
  // the changes after it, those beyond the last read falling at the last
  // two's ratio (at least kLeastScoreRatio); the cheapest whose bound is
  // below half the target is kept, and the bound is its error. The finest
  // read is never kept on the tail alone: in plays of R 0.9 holding plays of
  // R 0.95, 80 nodes stood 3.5e-5 from 160 where the tail said 2.6e-5.
  // The rules are compared on a window that holds what every rule reads:
  // the coarse passes' window comes from the cheapest rule's reading, which
  // can fall far short of a finer rule's highest amount (one file in a play
  // of R 0.9 read its lowest level at 14,700 where it lies at 18,200), so a
  // rule that reads beyond it sends the comparison to Cantelli's bound. The
  // comparison comes before the last coarse pass where that pass's step is
  // known, so that the pass is read with the rule kept, and may itself be
  // the fine one.
  double score_error = 0;
  double rules_high = 0;   // the highest amount the rule kept reads, with room
  double rules_step = 0;   // the step they were compared at (0: not yet)
  // First up to what the coarse passes read, with room; only where a rule
  // reads beyond that room, again up to Cantelli's bound, which lies two to
  // three times higher and costs as many times the cells.
  enum class Compared { kDone, kTooWide, kReadsAbove };
  auto compare_rules_to = [&](double check_step, double top) -> Compared {
    rules_step = check_step;
    score_error = 0;
    summer.SetScoreRefinement(0);
    const double check_cells = std::ceil(top / check_step) - std::floor(low / check_step) + 2;
    if (!(check_cells <= static_cast<double>(kMaxCells))) return Compared::kTooWide;
    const std::size_t check_size = TransformSizeAtLeast(static_cast<std::size_t>(check_cells));
    const bool bounded = top < cantelli;
    std::vector<TotalEstimates> at_rules{pass_at(check_step, check_size)};
    auto reads_above = [&] {
      return bounded && HighestRead(at_rules.back()) * kTopMargin + 4 * check_step > top;
    };
    if (reads_above()) return Compared::kReadsAbove;
    std::vector<double> changes;  // between refinements k and k + 1
    int kept = -1;
    for (int k = 1; k <= kScoreRefinements && kept < 0; ++k) {
      summer.SetScoreRefinement(k);
      at_rules.push_back(pass_at(check_step, check_size));
      if (reads_above()) return Compared::kReadsAbove;
      changes.push_back(LargestChange(at_rules[k - 1], at_rules[k]));
      if (k == kScoreRefinements) {
        // No faster fall seen: the finest, its error taken as the last change.
        kept = k;
        score_error = changes.back();
        break;
      }
      if (k < 2) continue;
      const std::size_t last = changes.size() - 1;
      const double ratio = std::max(changes[last] / changes[last - 1], kLeastScoreRatio);
      if (!(ratio <= kLargestScoreRatio)) continue;
      double bound = changes.back() * ratio / (1 - ratio);  // beyond refinement k
      for (int j = k - 1; j >= 0; --j) {
        bound += changes[static_cast<std::size_t>(j)];
        if (!(bound <= kTargetRelativeError * kErrorRoom)) break;
        kept = j;
        score_error = bound;
      }
    }
    summer.SetScoreRefinement(kept);
    rules_high = HighestRead(at_rules[static_cast<std::size_t>(kept)]) * kTopMargin + 4 * check_step;
    return Compared::kDone;
  };
  auto compare_rules = [&](double check_step) -> bool {
    Compared compared = compare_rules_to(check_step, std::min(high + 4 * check_step, cantelli));
    if (compared == Compared::kReadsAbove) compared = compare_rules_to(check_step, cantelli);
    return compared == Compared::kDone;
  };
  summer.SetScoreRefinement(0);
  TotalEstimates coarse;
  std::vector<TotalEstimates> coarse_three;
  double coarse_step = step;
  std::size_t coarse_size = 0;
  for (int pass = 0; pass < kCoarsePasses; ++pass) {
    const double cells = cells_for(step);
    if (!(cells <= static_cast<double>(kMaxCells))) return too_wide;
    coarse_step = step;
    coarse_size = TransformSizeAtLeast(static_cast<std::size_t>(cells));
    // A pass after the rules' comparison is sized as a fine one, which it
    // may be.
    if (rules_step == 4 * step) coarse_size = std::max(coarse_size, size_at(step));
    // With correlated plays, read as three passes too (see below).
    coarse_three = correlated ? passes_at(step, coarse_size)
                              : std::vector<TotalEstimates>{pass_at(step, coarse_size)};
    coarse = coarse_three[0];
    const double wanted = StepFor(coarse, kCoarseCellsPerGap);
    high = std::max(HighestRead(coarse) * kTopMargin + 4 * step, rules_high);
    if (wanted >= step) break;
    step = wanted / 2;
    if (correlated && pass + 1 < kCoarsePasses && !compare_rules(4 * step)) return too_wide;
  }
  // Whether the coarse passes were read with the rule kept.
  const bool coarse_kept = rules_step == 4 * coarse_step;
  if (correlated && !coarse_kept) {
    if (!compare_rules(4 * coarse_step)) return too_wide;
    high = std::max(high, rules_high);
  }
  // The error of the coarse passes, read as three at h, 2h and 4h (0: not
  // read).
  double coarse_error = 0, coarse_rest_error = 0;
  if (correlated) {
    // Where the total may be 0, its amounts near 0 may be read from the
    // bottom's own window, refined apart (see BottomWindow): the whole
    // lattice's step is then predicted from the error of the rest.
    const double near_zero = kLowEndOfSD * coarse_three[0].SD;
    coarse_error = Extrapolated(coarse_three[0], coarse_three[1], coarse_three[2]).EstimatedError;
    coarse_rest_error = low == 0 ? ErrorOutside(coarse_three, AtOrBelow(coarse_three[0], near_zero))
                                 : coarse_error;
  }
  step = StepFor(coarse, options.CellsPerGap);
  if (!(step > 0)) return too_wide;
  // The error falls as the square of the step (see kPredictedShare).
  double predicted = 0;
  if (correlated) {
    // The amounts near 0 have a window of their own where its top stays
    // far below the whole lattice's.
    const bool apart =
        low == 0 && (kLowEndOfSD * coarse.SD * kTopMargin + 16 * step) * 8 <= high;
    predicted = (apart ? coarse_rest_error : coarse_error) * (step / coarse_step) * (step / coarse_step);
    const double wanted = kPredictedShare * kTargetRelativeError * kErrorRoom;
    // Where a minimum cuts the sizes, their mass starts at an edge, where
    // the error falls no faster than the step: no coarser than asked.
    const double most = portfolio.Minimum > 0 ? 1 : kMostGrowth;
    const double factor = predicted > 0 ? std::sqrt(wanted / predicted) : most;
    step = std::min(step * std::clamp(factor, kLeastShrink, most), std::max(step, coarse_step));
  }
  std::size_t size = size_at(step);
  if (size == 0) return too_wide;
  // The last coarse passes, read with the rule kept at this step over a
  // window that holds what is read, are the fine ones.
  const bool reuse = correlated && coarse_kept && step == coarse_step && size <= coarse_size;
  if (reuse) size = coarse_size;
  if (!options.EstimateError) {
    TotalEstimates single = pass_at(step, size);
    single.EstimatedError = score_error;
    return single;
  }
  std::vector<TotalEstimates> three = reuse ? coarse_three : passes_at(step, size);
  TotalEstimates total = Extrapolated(three[0], three[1], three[2]);
  std::optional<BottomWindow> bottom;
  if (total.EstimatedError > kTargetRelativeError * kErrorRoom && low == 0) {
    bottom = BottomWindow::For(three, step, high, correlated, passes_at);
    if (bottom) total = bottom->Combined(three);
  }
  for (int refinement = 0; refinement < kRefinements; ++refinement) {
    if (total.EstimatedError <= kTargetRelativeError * kErrorRoom) break;
    if (bottom && !bottom->Refined(pass_at)) break;
    if (!bottom || bottom->RestAboveTarget(three)) {
      if (size * 2 > kMaxCells) break;
      // Halving the step: the passes at 2h and 4h are those at h and 2h.
      step /= 2;
      size *= 2;
      TotalEstimates fine = pass_at(step, size);
      three = {std::move(fine), std::move(three[0]), std::move(three[1])};
    }
    total = bottom ? bottom->Combined(three) : Extrapolated(three[0], three[1], three[2]);
  }
  // Only a lattice that would not fit leaves the error above the target.
  if (total.EstimatedError > kTargetRelativeError && size * 2 > kMaxCells) return too_wide;
  // The grids' last change bounds their error from above; the two errors
  // add (with the step predicted from the rest of the amounts, the
  // lattice's error comes near the room as often as the rules' does).
  total.EstimatedError += score_error;
  return total;
}

}  // namespace dorvak
