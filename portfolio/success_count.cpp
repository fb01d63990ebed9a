// The law of the number of successes of a total, convolved exactly, inner
// plays first.
#include <fftw3.h>

#include <algorithm>  // for max, min, fill
#include <cmath>      // for fabs, log, pow
#include <complex>    // for complex
#include <vector>     // for vector

#include "portfolio/commercial_size.h"
#include "portfolio/gauss_hermite.h"
#include "portfolio/normal_tail.h"
#include "portfolio/play_structure.h"
#include "portfolio/totals.h"

namespace dorvak {

namespace {

// What the law may lose in all at its ends, and how little may be left
// above the last k it lists.
constexpr double kDroppedMass = 1e-12;
constexpr double kListedTail = 1e-9;
// Gauss-Hermite nodes: the first rule, and how far the law may move when
// they are doubled.
constexpr int kFirstNodes = 8;
constexpr double kNodeChange = 1e-9;
// Doubling stops at this much work (nodes to the power of the nested
// correlated plays, times the terms), whatever the change.
constexpr double kMostWork = 4e8;
// Below this length both laws are convolved directly; above, by FFT.
constexpr std::size_t kDirectLength = 64;

// P(K = First + i) = Mass[i].
struct CountLaw {
  int First = 0;
  std::vector<double> Mass{1.0};
};

// Narrows the window [low, high) of mass by cells at its two ends, the
// lighter end first, while what is dropped stays within budget; one cell
// is always kept.
void NarrowEnds(const std::vector<double>& mass, std::size_t& low, std::size_t& high,
                double budget) {
  double dropped = 0;
  while (high - low > 1) {
    const bool low_side = mass[low] <= mass[high - 1];
    const double cell = low_side ? mass[low] : mass[high - 1];
    if (dropped + cell > budget) break;
    dropped += cell;
    if (low_side)
      ++low;
    else
      --high;
  }
}

// Drops cells at the two ends of the law within budget.
void Trim(CountLaw& law, double budget) {
  std::size_t low = 0, high = law.Mass.size();
  NarrowEnds(law.Mass, low, high, budget);
  if (low == 0 && high == law.Mass.size()) return;
  law.Mass = std::vector<double>(law.Mass.begin() + static_cast<std::ptrdiff_t>(low),
                                 law.Mass.begin() + static_cast<std::ptrdiff_t>(high));
  law.First += static_cast<int>(low);
}

// The law of the number of successes of independent chances, each added
// to the window [low, high) of two buffers in turn (so that the loop has
// nothing to wait for), the ends trimmed within budget at every step.
CountLaw SumOfBernoullis(const std::vector<double>& chances, double budget) {
  std::vector<double> from(chances.size() + 1, 0.0), to(chances.size() + 1, 0.0);
  std::size_t low = 0, high = 1;
  from[0] = 1;
  for (const double q : chances) {
    if (q <= 0) continue;
    const double p = 1 - q;
    to[low] = p * from[low];
    for (std::size_t i = low + 1; i < high; ++i) to[i] = p * from[i] + q * from[i - 1];
    to[high] = q * from[high - 1];
    ++high;
    std::swap(from, to);
    NarrowEnds(from, low, high, budget);
  }
  CountLaw law;
  law.First = static_cast<int>(low);
  law.Mass.assign(from.begin() + static_cast<std::ptrdiff_t>(low),
                  from.begin() + static_cast<std::ptrdiff_t>(high));
  return law;
}

std::vector<double> ConvolvedByFft(const std::vector<double>& a, const std::vector<double>& b) {
  const std::size_t length = a.size() + b.size() - 1;
  std::size_t n = 1;
  while (n < length) n *= 2;
  const std::size_t bins = n / 2 + 1;
  double* real = fftw_alloc_real(n);
  fftw_complex* fa = fftw_alloc_complex(bins);
  fftw_complex* fb = fftw_alloc_complex(bins);
  const int size = static_cast<int>(n);
  fftw_plan forward_a = fftw_plan_dft_r2c_1d(size, real, fa, FFTW_ESTIMATE);
  fftw_plan forward_b = fftw_plan_dft_r2c_1d(size, real, fb, FFTW_ESTIMATE);
  fftw_plan backward = fftw_plan_dft_c2r_1d(size, fa, real, FFTW_ESTIMATE);
  std::fill(real, real + n, 0.0);
  std::copy(a.begin(), a.end(), real);
  fftw_execute(forward_a);
  std::fill(real, real + n, 0.0);
  std::copy(b.begin(), b.end(), real);
  fftw_execute(forward_b);
  for (std::size_t i = 0; i < bins; ++i) {
    const std::complex<double> x(fa[i][0], fa[i][1]), y(fb[i][0], fb[i][1]);
    const std::complex<double> z = x * y / static_cast<double>(n);
    fa[i][0] = z.real();
    fa[i][1] = z.imag();
  }
  fftw_execute(backward);
  // Rounding leaves masses of about 1e-17 around the true ones, some negative.
  std::vector<double> sum(real, real + length);
  for (double& m : sum) m = std::max(m, 0.0);
  fftw_destroy_plan(forward_a);
  fftw_destroy_plan(forward_b);
  fftw_destroy_plan(backward);
  fftw_free(real);
  fftw_free(fa);
  fftw_free(fb);
  return sum;
}

void Convolve(CountLaw& law, const CountLaw& other, double budget) {
  const std::vector<double>& a = law.Mass;
  const std::vector<double>& b = other.Mass;
  std::vector<double> sum;
  if (std::min(a.size(), b.size()) <= kDirectLength) {
    sum.assign(a.size() + b.size() - 1, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i)
      for (std::size_t j = 0; j < b.size(); ++j) sum[i + j] += a[i] * b[j];
  } else {
    sum = ConvolvedByFft(a, b);
  }
  law.Mass = std::move(sum);
  law.First += other.First;
  Trim(law, budget);
}

// (1 - chance) at 0 and chance times the law.
void MixWithZero(CountLaw& law, double chance) {
  if (chance >= 1) return;
  std::vector<double> mixed(static_cast<std::size_t>(law.First) + law.Mass.size(), 0.0);
  for (std::size_t i = 0; i < law.Mass.size(); ++i)
    mixed[static_cast<std::size_t>(law.First) + i] = chance * law.Mass[i];
  mixed[0] += 1 - chance;
  law.First = 0;
  law.Mass = std::move(mixed);
}

// weight times the law added into sum.
void AddWeighted(CountLaw& sum, const CountLaw& law, double weight) {
  if (sum.Mass.empty()) {
    sum.First = law.First;
  } else if (law.First < sum.First) {
    sum.Mass.insert(sum.Mass.begin(), static_cast<std::size_t>(sum.First - law.First), 0.0);
    sum.First = law.First;
  }
  const std::size_t offset = static_cast<std::size_t>(law.First - sum.First);
  if (sum.Mass.size() < offset + law.Mass.size()) sum.Mass.resize(offset + law.Mass.size(), 0.0);
  for (std::size_t i = 0; i < law.Mass.size(); ++i) sum.Mass[offset + i] += weight * law.Mass[i];
}

class SuccessCounter {
 public:
  SuccessCounter(const Portfolio& portfolio, int curve)
      : portfolio_(portfolio), tree_(BuildPlayTree(portfolio, curve)) {
    const std::size_t nodes = tree_.Parent.size();
    cut_below_.assign(nodes, false);
    for (const int node : tree_.InnerFirst) {
      const std::size_t v = static_cast<std::size_t>(node);
      for (const int t : tree_.Terms[v])
        if (CutByMinimum(portfolio_.Terms[static_cast<std::size_t>(t)], portfolio_.Minimum))
          cut_below_[v] = true;
      if (node != tree_.Root && cut_below_[v])
        cut_below_[static_cast<std::size_t>(tree_.Parent[v])] = true;
    }
    budget_ = kDroppedMass / static_cast<double>(portfolio.Terms.size() + 2 * nodes + 1);
    chances_.resize(nodes);
    terms_.resize(portfolio.Terms.size());
    for (const int node : tree_.InnerFirst)
      for (const int t : tree_.Terms[static_cast<std::size_t>(node)]) {
        const RiskedTerm& term = portfolio.Terms[static_cast<std::size_t>(t)];
        TermChance& c = terms_[static_cast<std::size_t>(t)];
        c.given = ChanceGivenPlay(portfolio, term);
        c.cut = CutByMinimum(term, portfolio.Minimum);
        c.own_sd = OwnScoreSD(portfolio, term);
        // The shared part of the score at which the size reaches the minimum.
        if (c.cut) c.threshold = (std::log(portfolio.Minimum - term.Shift) - term.Mu) / term.Sigma;
      }
    // The depth of plays whose factors the law must be integrated over.
    depth_ = Depth(tree_.Root);
  }

  // Nested correlated plays whose factors move the chances.
  int integrated_depth() const { return depth_; }
  int terms() const { return tree_.TermsBelow[static_cast<std::size_t>(tree_.Root)]; }

  CountLaw Law(int nodes) {
    if (depth_ > 0) rule_ = GaussHermite(nodes);
    return Inner(tree_.Root, 0);
  }

 private:
  bool Integrated(int play) const {
    return cut_below_[static_cast<std::size_t>(play)] && FactorLoading(portfolio_, play) > 0;
  }

  int Depth(int node) const {
    int deepest = 0;
    for (const int c : tree_.ChildPlays[static_cast<std::size_t>(node)])
      deepest = std::max(deepest, Depth(c) + (Integrated(c) ? 1 : 0));
    return deepest;
  }

  // A play's law given that its enclosing plays work and their factors add
  // shared to its terms' normal scores; its own chance included.
  CountLaw PlayLaw(int play, double shared) {
    CountLaw law;
    if (Integrated(play)) {
      const double loading = FactorLoading(portfolio_, play);
      law.Mass.clear();
      for (std::size_t n = 0; n < rule_.Nodes.size(); ++n)
        AddWeighted(law, Inner(play, shared + loading * rule_.Nodes[n]), rule_.Weights[n]);
    } else {
      law = Inner(play, shared);
    }
    MixWithZero(law, portfolio_.Plays[static_cast<std::size_t>(play)].Chance);
    return law;
  }

  // The law of a node's terms and inner plays given that it works, with the
  // factors of it and its enclosing plays adding shared to the scores.
  CountLaw Inner(int node, double shared) {
    const std::size_t v = static_cast<std::size_t>(node);
    std::vector<double>& chances = chances_[v];
    chances.clear();
    for (const int t : tree_.Terms[v]) {
      const TermChance& c = terms_[static_cast<std::size_t>(t)];
      chances.push_back(c.cut ? c.given * NormalUpperTail((c.threshold - shared) / c.own_sd)
                              : c.given);
    }
    CountLaw law = SumOfBernoullis(chances, budget_);
    for (const int c : tree_.ChildPlays[v]) {
      if (tree_.TermsBelow[static_cast<std::size_t>(c)] == 0) continue;
      Convolve(law, PlayLaw(c, shared), budget_);
    }
    return law;
  }

  // A term's chance given its plays, and what its chance of reaching the
  // minimum needs: P(threshold < shared + own_sd X).
  struct TermChance {
    double given = 0, threshold = 0, own_sd = 1;
    bool cut = false;
  };

  const Portfolio& portfolio_;
  PlayTree tree_;
  std::vector<bool> cut_below_;
  std::vector<TermChance> terms_;
  std::vector<std::vector<double>> chances_;  // each node's, refilled at every evaluation
  double budget_ = 0;
  int depth_ = 0;
  NormalQuadrature rule_;
};

std::vector<double> Listed(const CountLaw& law) {
  std::vector<double> p(static_cast<std::size_t>(law.First) + law.Mass.size(), 0.0);
  for (std::size_t i = 0; i < law.Mass.size(); ++i)
    p[static_cast<std::size_t>(law.First) + i] = law.Mass[i];
  double left = 0;
  std::size_t end = p.size();
  while (end > 1 && left + p[end - 1] < kListedTail) left += p[--end];
  p.resize(end);
  return p;
}

double LargestChange(const CountLaw& a, const CountLaw& b) {
  double change = 0;
  const int first = std::min(a.First, b.First);
  const int end = std::max(a.First + static_cast<int>(a.Mass.size()),
                           b.First + static_cast<int>(b.Mass.size()));
  auto at = [](const CountLaw& law, int k) {
    const int i = k - law.First;
    return i >= 0 && i < static_cast<int>(law.Mass.size()) ? law.Mass[static_cast<std::size_t>(i)]
                                                           : 0.0;
  };
  for (int k = first; k < end; ++k) change = std::max(change, std::fabs(at(a, k) - at(b, k)));
  return change;
}

}  // namespace

std::vector<double> SuccessLaw(const Portfolio& portfolio, int curve) {
  SuccessCounter counter(portfolio, curve);
  CountLaw law = counter.Law(kFirstNodes);
  if (counter.integrated_depth() == 0) return Listed(law);
  for (int nodes = 2 * kFirstNodes;; nodes *= 2) {
    const double work = std::pow(static_cast<double>(nodes), counter.integrated_depth()) *
                        std::max(counter.terms(), 1);
    if (work > kMostWork) break;
    CountLaw finer = counter.Law(nodes);
    const double change = LargestChange(law, finer);
    law = std::move(finer);
    if (change < kNodeChange) break;
  }
  return Listed(law);
}

}  // namespace dorvak
