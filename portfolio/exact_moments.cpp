// The exact mean, standard deviation and chance of a success of a total,
// with its plays' shared chances and factors and the minimum size.
#include <algorithm>  // for max
#include <map>        // for map
#include <cmath>      // for exp, expm1, lgamma, log, log1p, sqrt, ceil, fabs
#include <vector>     // for vector

#include "portfolio/commercial_size.h"
#include "portfolio/gauss_hermite.h"
#include "portfolio/play_structure.h"
#include "portfolio/totals.h"

namespace dorvak {

namespace {

// Gauss-Hermite nodes where a minimum cuts correlated sizes: the first
// rule, the relative change that ends the doubling, and the most nodes.
constexpr int kFirstNodes = 8;
constexpr double kNodeChange = 1e-12;
constexpr int kMostNodes = 384;
// Terms of the series of exp(R s_i s_j) - 1 beyond its largest.
constexpr double kSeriesMargin = 30;
constexpr int kMostSeriesTerms = 5000;

struct TermParts {
  double chance = 0;      // marginal: of existing
  double commercial = 0;  // of existing at the minimum size or above
  double mean = 0;        // E[size; size >= minimum] given that it exists
  double second = 0;
};

// Sums over the terms of one curve, walked as the tree of its plays.
class MomentSums {
 public:
  MomentSums(const Portfolio& portfolio, int curve)
      : portfolio_(portfolio), tree_(BuildPlayTree(portfolio, curve)) {
    parts_.resize(portfolio.Terms.size());
    cut_below_.assign(tree_.Parent.size(), false);
    for (const int node : tree_.InnerFirst) {
      const std::size_t v = static_cast<std::size_t>(node);
      for (const int t : tree_.Terms[v]) {
        const RiskedTerm& term = portfolio.Terms[static_cast<std::size_t>(t)];
        const CommercialSize size = SizeAtLeast(term, portfolio.Minimum);
        TermParts& part = parts_[static_cast<std::size_t>(t)];
        part.chance = MarginalChance(portfolio, term);
        part.commercial = part.chance * size.Chance;
        part.mean = size.Mean;
        part.second = size.Second;
        if (CutByMinimum(term, portfolio.Minimum)) cut_below_[v] = true;
        sigma_max_ = std::max(sigma_max_, term.Sigma);
      }
      if (node != tree_.Root && cut_below_[v])
        cut_below_[static_cast<std::size_t>(tree_.Parent[v])] = true;
    }
  }

  const PlayTree& tree() const { return tree_; }
  const TermParts& part(int t) const { return parts_[static_cast<std::size_t>(t)]; }

  // Var(total): each term's own variance, and the covariance of every pair
  // below a common play, taken at their innermost common play v: for the
  // pair i, j with marginal chances u and means e (at the minimum size or
  // above), u_i u_j ((1 / C_v - 1) e_i e_j + Cov(size_i, size_j) / C_v),
  // C_v the chance that v and its enclosing plays work. Each pair kernel
  // is a sum of products a_i a_j, so the pairs with v innermost are the
  // square of v's sum less the squares of its parts' sums.
  double Variance() const {
    double variance = 0;
    for (const int node : tree_.InnerFirst)
      for (const int t : tree_.Terms[static_cast<std::size_t>(node)]) {
        const TermParts& p = part(t);
        variance += p.chance * p.second - (p.chance * p.mean) * (p.chance * p.mean);
      }
    variance += SharedChanceCovariance();
    variance += SizeCovariance();
    return variance > 0 ? variance : 0;
  }

  // P(at least one success): inner plays first, their factors integrated
  // where a minimum cuts correlated sizes, doubling the nodes until the
  // chance settles.
  double PAny() {
    if (!AnyIntegrated()) return Any(tree_.Root, 0);
    double any = -1;
    for (int nodes = kFirstNodes; nodes <= kMostNodes; nodes *= 2) {
      rule_ = Rule(nodes);
      const double finer = Any(tree_.Root, 0);
      const bool settled = std::fabs(finer - any) <= kNodeChange * finer;
      any = finer;
      if (settled) break;
    }
    return any;
  }

 private:
  double ChainChance(int node) const {
    return node == tree_.Root ? 1 : dorvak::ChainChance(portfolio_, node);
  }

  // A kernel's sum over the pairs with each play innermost: for every play
  // v, the square of its sum less its parts' squares, times weight(v). sum
  // fills the sums of a_i u_i over a node's own terms for one component.
  template <typename OwnSums, typename Weight>
  double PairsByPlay(int components, OwnSums own_sums, Weight weight) const {
    const std::size_t nodes = tree_.Parent.size();
    std::vector<std::vector<double>> below(nodes);
    double total = 0;
    for (const int node : tree_.InnerFirst) {
      const std::size_t v = static_cast<std::size_t>(node);
      std::vector<double> sums(static_cast<std::size_t>(components), 0.0);
      std::vector<double> squares(static_cast<std::size_t>(components), 0.0);
      own_sums(node, sums, squares);
      for (const int c : tree_.ChildPlays[v]) {
        const std::vector<double>& child = below[static_cast<std::size_t>(c)];
        if (child.empty()) continue;
        for (std::size_t k = 0; k < sums.size(); ++k) {
          sums[k] += child[k];
          squares[k] += child[k] * child[k];
        }
        std::vector<double>().swap(below[static_cast<std::size_t>(c)]);
      }
      if (node != tree_.Root && tree_.TermsBelow[v] > 1)
        for (std::size_t k = 0; k < sums.size(); ++k) {
          const double pairs = sums[k] * sums[k] - squares[k];
          if (pairs > 0) total += weight(node, static_cast<int>(k)) * pairs;
        }
      below[v] = std::move(sums);
    }
    return total;
  }

  // The shared chances of the plays: (1 / C_v - 1) e_i e_j.
  double SharedChanceCovariance() const {
    return PairsByPlay(
        1,
        [&](int node, std::vector<double>& sums, std::vector<double>& squares) {
          for (const int t : tree_.Terms[static_cast<std::size_t>(node)]) {
            const double a = part(t).chance * part(t).mean;
            sums[0] += a;
            squares[0] += a * a;
          }
        },
        [&](int node, int) { return 1 / ChainChance(node) - 1; });
  }

  double SizeCovariance() const {
    double covariance = 0;
    bool any_correlated = false;
    for (std::size_t p = 0; p < portfolio_.Plays.size(); ++p)
      any_correlated = any_correlated || portfolio_.Plays[p].Correlation > 0;
    if (!any_correlated) return 0;
    covariance += UncutSizeCovariance();
    covariance += CutSizeCovariance();
    return covariance;
  }

  // Sizes no minimum cuts: Cov(size_i, size_j) = m_i m_j (exp(R s_i s_j) -
  // 1), m the lognormal's mean and s its Sigma, R the innermost common
  // play's; the sum over k >= 1 of R^k / k! (m_i s_i^k)(m_j s_j^k), every
  // term positive. Sigmas are taken relative to the largest, x = R s_max^2.
  double UncutSizeCovariance() const {
    double x_max = 0;
    for (std::size_t p = 0; p < portfolio_.Plays.size(); ++p)
      if (!cut_below_[p]) x_max = std::max(x_max, portfolio_.Plays[p].Correlation);
    x_max *= sigma_max_ * sigma_max_;
    if (x_max <= 0) return 0;
    const int terms = std::min(
        kMostSeriesTerms,
        static_cast<int>(std::ceil(x_max + 10 * std::sqrt(x_max) + kSeriesMargin)));
    return PairsByPlay(
        terms,
        [&](int node, std::vector<double>& sums, std::vector<double>& squares) {
          if (cut_below_[static_cast<std::size_t>(node)]) return;
          for (const int t : tree_.Terms[static_cast<std::size_t>(node)]) {
            const RiskedTerm& term = portfolio_.Terms[static_cast<std::size_t>(t)];
            const double ratio = term.Sigma / sigma_max_;
            double a = part(t).chance * std::exp(term.Mu + term.Sigma * term.Sigma / 2);
            for (std::size_t k = 0; k < sums.size(); ++k) {
              a *= ratio;
              sums[k] += a;
              squares[k] += a * a;
            }
          }
        },
        [&](int node, int k) {
          const std::size_t v = static_cast<std::size_t>(node);
          const double x = portfolio_.Plays[v].Correlation * sigma_max_ * sigma_max_;
          if (cut_below_[v] || x <= 0) return 0.0;
          // x^(k+1) / (k+1)!
          const double power = k + 1.0;
          return std::exp(power * std::log(x) - std::lgamma(power + 1)) / ChainChance(node);
        });
  }

  // Sizes a minimum cuts, in plays with correlated sizes: given the shared
  // normal G of the pair's innermost common play v, with correlation R,
  // the two are independent with means g_i(G) = E[size_i; cut | Z_i = sqrt(R)
  // G + sqrt(1 - R) X]; Cov = E[(g_i - e_i)(g_j - e_j)], by Gauss-Hermite,
  // doubling the nodes until it settles. One play's sums at a time.
  double CutSizeCovariance() const {
    double total = 0;
    for (int v = 0; v < static_cast<int>(portfolio_.Plays.size()); ++v) {
      const double r = portfolio_.Plays[static_cast<std::size_t>(v)].Correlation;
      if (!cut_below_[static_cast<std::size_t>(v)] || r <= 0 ||
          tree_.TermsBelow[static_cast<std::size_t>(v)] < 2)
        continue;
      double play_total = -1;
      for (int nodes = kFirstNodes; nodes <= kMostNodes; nodes *= 2) {
        const double finer = CutPairsAt(v, r, Rule(nodes));
        const bool settled = std::fabs(finer - play_total) <= kNodeChange * finer;
        play_total = finer;
        if (settled) break;
      }
      total += play_total / ChainChance(v);
    }
    return total;
  }

  // The pairs with v innermost, for one rule: every term below v, by the
  // part of v (its own terms alone, each inner play's subtree together).
  double CutPairsAt(int v, double r, const NormalQuadrature& rule) const {
    const std::size_t n = rule.Nodes.size();
    std::vector<double> sums(n, 0.0), squares(n, 0.0);
    std::vector<double> group(n, 0.0);
    const auto add_term = [&](int t, std::vector<double>& into) {
      const RiskedTerm& term = portfolio_.Terms[static_cast<std::size_t>(t)];
      const double u = part(t).chance, e = part(t).mean;
      for (std::size_t k = 0; k < n; ++k) {
        const double g = MeanAtLeastGiven(term, portfolio_.Minimum, std::sqrt(r) * rule.Nodes[k],
                                          std::sqrt(1 - r));
        into[k] += u * (g - e);
      }
    };
    const auto add_group = [&](std::vector<double>& g) {
      for (std::size_t k = 0; k < n; ++k) {
        sums[k] += g[k];
        squares[k] += g[k] * g[k];
        g[k] = 0;
      }
    };
    for (const int t : tree_.Terms[static_cast<std::size_t>(v)]) {
      add_term(t, group);
      add_group(group);
    }
    for (const int c : tree_.ChildPlays[static_cast<std::size_t>(v)]) {
      // Every term in the inner play's subtree.
      std::vector<int> stack{c};
      while (!stack.empty()) {
        const int node = stack.back();
        stack.pop_back();
        for (const int t : tree_.Terms[static_cast<std::size_t>(node)]) add_term(t, group);
        for (const int inner : tree_.ChildPlays[static_cast<std::size_t>(node)])
          stack.push_back(inner);
      }
      add_group(group);
    }
    double pairs = 0;
    for (std::size_t k = 0; k < n; ++k) pairs += rule.Weights[k] * (sums[k] * sums[k] - squares[k]);
    return pairs;
  }

  // The rules of each size, made once.
  const NormalQuadrature& Rule(int nodes) const {
    auto& rule = rules_[nodes];
    if (rule.Nodes.empty()) rule = GaussHermite(nodes);
    return rule;
  }

  bool Integrated(int play) const {
    return cut_below_[static_cast<std::size_t>(play)] && FactorLoading(portfolio_, play) > 0;
  }

  bool AnyIntegrated() const {
    for (int p = 0; p < static_cast<int>(portfolio_.Plays.size()); ++p)
      if (Integrated(p) && tree_.TermsBelow[static_cast<std::size_t>(p)] > 0) return true;
    return false;
  }

  // P(a success below node | it works, the scores' shared part shared),
  // from the log of the chance of none, so that a tiny one keeps its digits.
  double Any(int node, double shared) const {
    const std::size_t v = static_cast<std::size_t>(node);
    double log_none = 0;
    for (const int t : tree_.Terms[v]) {
      const RiskedTerm& term = portfolio_.Terms[static_cast<std::size_t>(t)];
      double chance = ChanceGivenPlay(portfolio_, term);
      chance *= ChanceAtLeastGiven(term, portfolio_.Minimum, shared, OwnScoreSD(portfolio_, term));
      log_none += std::log1p(-chance);
    }
    for (const int c : tree_.ChildPlays[v]) {
      if (tree_.TermsBelow[static_cast<std::size_t>(c)] == 0) continue;
      double any;
      if (Integrated(c)) {
        const double loading = FactorLoading(portfolio_, c);
        any = 0;
        for (std::size_t k = 0; k < rule_.Nodes.size(); ++k)
          any += rule_.Weights[k] * Any(c, shared + loading * rule_.Nodes[k]);
      } else {
        any = Any(c, shared);
      }
      log_none += std::log1p(-portfolio_.Plays[static_cast<std::size_t>(c)].Chance * any);
    }
    return -std::expm1(log_none);
  }

  const Portfolio& portfolio_;
  PlayTree tree_;
  std::vector<TermParts> parts_;
  std::vector<bool> cut_below_;
  double sigma_max_ = 0;
  NormalQuadrature rule_;
  mutable std::map<int, NormalQuadrature> rules_;
};

TotalMoments MomentsOf(const Portfolio& portfolio, int curve) {
  MomentSums sums(portfolio, curve);
  TotalMoments m;
  for (const int node : sums.tree().InnerFirst)
    for (const int t : sums.tree().Terms[static_cast<std::size_t>(node)]) {
      ++m.Prospects;
      m.Mean += sums.part(t).chance * sums.part(t).mean;
      m.ExpectedSuccesses += sums.part(t).commercial;
    }
  if (m.Prospects == 0) return m;
  const double variance = sums.Variance();
  m.SD = std::sqrt(variance);
  m.PAny = sums.PAny();
  if (m.PAny > 0) {
    m.CondMean = m.Mean / m.PAny;
    const double cond_var = variance / m.PAny - m.Mean * m.Mean * (1 - m.PAny) / (m.PAny * m.PAny);
    m.CondSD = std::sqrt(cond_var > 0 ? cond_var : 0);
  }
  return m;
}

}  // namespace

double ConditionalMean(const RiskedTerm& term) {
  return term.Shift + std::exp(term.Mu + term.Sigma * term.Sigma / 2);
}

TotalMoments ExactMoments(const Portfolio& portfolio, int curve) {
  // T = B W, B that the chain works (chance c), W its sum given that it
  // does: Var T = c Var W + c (1 - c) (E W)^2, and given T > 0, W given W > 0.
  const GivenChain chain = GivenChainWorks(portfolio, curve, kNoPlay);
  if (!(chain.Chance < 1)) return MomentsOf(portfolio, curve);
  const double c = chain.Chance;
  TotalMoments m = MomentsOf(chain.Given, curve);
  m.SD = std::sqrt(c) * std::sqrt(m.SD * m.SD + (1 - c) * m.Mean * m.Mean);
  m.Mean *= c;
  m.ExpectedSuccesses *= c;
  m.PAny *= c;
  return m;
}

std::vector<TermRow> TermRows(const Portfolio& portfolio,
                              const std::vector<TotalEstimates>& totals) {
  std::vector<TermRow> rows;
  rows.reserve(portfolio.Terms.size());
  for (int i = 0; i < static_cast<int>(portfolio.Terms.size()); ++i) {
    const RiskedTerm& term = portfolio.Terms[static_cast<std::size_t>(i)];
    TermRow row;
    row.Term = i;
    row.Curve = term.Curve;
    row.Play = term.Play;
    row.MP = MarginalChance(portfolio, term);
    row.CondMean = ConditionalMean(term);
    row.UncondMean = row.MP * row.CondMean;
    const CommercialSize size = SizeAtLeast(term, portfolio.Minimum);
    row.CommercialMP = row.MP * size.Chance;
    row.CommercialMean = row.MP * size.Mean;
    // The share of the total's mean: of the commercial mean, as the total is.
    for (const TotalEstimates& total : totals)
      if (total.Curve == term.Curve && total.Play == kNoPlay && total.Mean > 0)
        row.Share = row.CommercialMean / total.Mean;
    rows.push_back(row);
  }
  return rows;
}

}  // namespace dorvak
