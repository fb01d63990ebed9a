// Portfolios with structure (nested plays, correlated sizes, a minimum
// size) and references for their totals written apart from the engine: a
// sample drawn one prospect after another, the mean and standard deviation
// summed over pairs, and the law of the number of successes by enumerating
// which plays work.
#pragma once

#include <cmath>    // for erfc, exp, log, sqrt
#include <random>   // for mt19937_64, normal_distribution, uniform_real_distribution
#include <string>   // for string
#include <vector>   // for vector

#include "portfolio/risked_terms.h"
#include "tests/portfolio/portfolio_cases.h"

namespace structure_cases {

using dorvak::kNoPlay;
using dorvak::MpReading;
using dorvak::Play;
using dorvak::Portfolio;
using dorvak::RiskedTerm;
using portfolio_cases::Term;

inline Play NewPlay(double chance, int parent, double correlation, std::string name = "") {
  Play play;
  play.Chance = chance;
  play.Parent = parent;
  play.Correlation = correlation;
  play.Name = std::move(name);
  return play;
}

// A basin (play 0) holding two files and a fairway (play 1) of three
// files; an apart play (2) of two; two files outside every play. MP read as
// marginal. With correlated sizes the fairway's are closer than the basin's.
inline Portfolio Nested(double basin_r = 0, double fairway_r = 0, double apart_r = 0) {
  Portfolio p;
  p.Plays = {NewPlay(0.7, kNoPlay, basin_r, "Basin"), NewPlay(0.6, 0, fairway_r, "Fairway"),
             NewPlay(0.8, kNoPlay, apart_r, "Apart")};
  p.Terms = {Term(8, 90, 0.5, 0, 0),     Term(3, 40, 0.6, 1, 0),  Term(5, 70, 0.3, 0, 1),
             Term(12, 150, 0.35, 0, 1),  Term(2, 30, 0.4, 0, 1),  Term(20, 200, 0.7, 0, 2),
             Term(6, 60, 0.5, 2, 2),     Term(4, 50, 0.5),        Term(10, 120, 0.25)};
  return p;
}

inline Portfolio NestedGivenPlay(double basin_r, double fairway_r) {
  Portfolio p = Nested(basin_r, fairway_r, 0.4);
  p.Reading = MpReading::kGivenPlay;
  // Chances once the plays work, some above the plays' own.
  const double given[] = {0.9, 0.8, 0.7, 0.95, 0.6, 1.0, 0.85, 0.5, 0.25};
  for (std::size_t i = 0; i < p.Terms.size(); ++i) p.Terms[i].MP = given[i];
  return p;
}

inline Portfolio WithMinimum(Portfolio p, double minimum) {
  p.Minimum = minimum;
  return p;
}

// The normal upper tail, written apart from the engine's.
inline double Above(double z) { return 0.5 * std::erfc(z / std::sqrt(2.0)); }

// The chance that a play and every play around it work.
inline double Chain(const Portfolio& p, int play) {
  double chance = 1;
  for (; play != kNoPlay; play = p.Plays[play].Parent) chance *= p.Plays[play].Chance;
  return chance;
}
inline double Marginal(const Portfolio& p, const RiskedTerm& t) {
  if (t.Play == kNoPlay || p.Reading == MpReading::kMarginal) return t.MP;
  return t.MP * Chain(p, t.Play);
}
inline double Given(const Portfolio& p, const RiskedTerm& t) {
  if (t.Play == kNoPlay || p.Reading == MpReading::kGivenPlay) return t.MP;
  return t.MP / Chain(p, t.Play);
}
inline double R(const Portfolio& p, int play) {
  return play == kNoPlay ? 0 : p.Plays[play].Correlation;
}
// The innermost play holding both (kNoPlay for none).
inline int Common(const Portfolio& p, int a, int b) {
  for (int x = a; x != kNoPlay; x = p.Plays[x].Parent)
    for (int y = b; y != kNoPlay; y = p.Plays[y].Parent)
      if (x == y) return x;
  return kNoPlay;
}
inline bool Inside(const Portfolio& p, int play, int outer) {
  for (; play != kNoPlay; play = p.Plays[play].Parent)
    if (play == outer) return true;
  return false;
}

// The normal score at which a size reaches the minimum (-inf: never cut).
inline double Threshold(const RiskedTerm& t, double minimum) {
  if (minimum <= t.Shift) return -INFINITY;
  return (std::log(minimum - t.Shift) - t.Mu) / t.Sigma;
}

// A seeded sample, one prospect after another: each play works or not and
// draws its factor; each file exists or not and draws its size from the
// factors of its plays. The totals of the portfolio and of every play, and
// the numbers of successes.
struct Sample {
  std::vector<double> total;
  std::vector<int> count;
  std::vector<std::vector<double>> play_total;
  std::vector<std::vector<int>> play_count;
};

inline Sample Draw(const Portfolio& p, std::size_t samples, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> u(0, 1);
  std::normal_distribution<double> normal;
  const std::size_t plays = p.Plays.size();
  Sample s;
  s.total.resize(samples);
  s.count.resize(samples);
  s.play_total.assign(plays, std::vector<double>(samples, 0.0));
  s.play_count.assign(plays, std::vector<int>(samples, 0));
  std::vector<char> works(plays);
  std::vector<double> score(plays);
  for (std::size_t n = 0; n < samples; ++n) {
    for (std::size_t k = 0; k < plays; ++k) {
      const Play& play = p.Plays[k];
      const bool outer = play.Parent == kNoPlay || works[play.Parent];
      works[k] = outer && u(random) < play.Chance;
      // Z = sum of sqrt(R_k - R_parent) F_k over the chain, then the own part.
      score[k] = (play.Parent == kNoPlay ? 0 : score[play.Parent]) +
                 std::sqrt(play.Correlation - R(p, play.Parent)) * normal(random);
    }
    double total = 0;
    int count = 0;
    for (const RiskedTerm& t : p.Terms) {
      if (t.Curve != 1) continue;
      if (t.Play != kNoPlay && !works[t.Play]) continue;
      if (!(u(random) < Given(p, t))) continue;
      const double z = (t.Play == kNoPlay ? 0 : score[t.Play]) +
                       std::sqrt(1 - R(p, t.Play)) * normal(random);
      const double size = t.Shift + std::exp(t.Mu + t.Sigma * z);
      if (p.Minimum > t.Shift && size < p.Minimum) continue;
      total += size;
      ++count;
      for (int k = t.Play; k != kNoPlay; k = p.Plays[k].Parent) {
        s.play_total[k][n] += size;
        ++s.play_count[k][n];
      }
    }
    s.total[n] = total;
    s.count[n] = count;
  }
  return s;
}

// E[size; size >= minimum] and E[size^2; ...] of a term whose normal score
// is N(mean, sd^2).
struct Truncated {
  double chance, first, second;
};
inline Truncated TruncatedMoments(const RiskedTerm& t, double minimum, double mean, double sd) {
  const double mu = t.Mu + t.Sigma * mean, sigma = t.Sigma * sd;
  const double a = minimum > t.Shift ? (std::log(minimum - t.Shift) - mu) / sigma : -INFINITY;
  const double e1 = std::exp(mu + sigma * sigma / 2), e2 = std::exp(2 * mu + 2 * sigma * sigma);
  Truncated m;
  m.chance = Above(a);
  m.first = t.Shift * m.chance + e1 * Above(a - sigma);
  m.second = t.Shift * t.Shift * m.chance + 2 * t.Shift * e1 * Above(a - sigma) + e2 * Above(a - 2 * sigma);
  return m;
}

// E[size_i size_j; both at least the minimum] for scores of correlation r:
// Simpson's rule over Z_i from its threshold, Z_j given Z_i = z being
// N(r z, 1 - r^2).
inline double PairProduct(const RiskedTerm& a, const RiskedTerm& b, double minimum, double r) {
  const double low = std::max(Threshold(a, minimum), -12.0), high = 12.0;
  const int intervals = 20000;
  const double h = (high - low) / intervals;
  double sum = 0;
  for (int k = 0; k <= intervals; ++k) {
    const double z = low + k * h;
    const double weight = (k == 0 || k == intervals) ? 1 : (k % 2 ? 4 : 2);
    const double density = std::exp(-z * z / 2) / std::sqrt(2 * M_PI);
    const double size = a.Shift + std::exp(a.Mu + a.Sigma * z);
    sum += weight * density * size * TruncatedMoments(b, minimum, r * z, std::sqrt(1 - r * r)).first;
  }
  return sum * h / 3;
}

// Mean and SD of the portfolio's curve-1 total (or of one play's files),
// every pair summed: E[X_i X_j] = u_i u_j / C_common E[size_i size_j].
struct PairMoments {
  double mean = 0, sd = 0, successes = 0;
};
inline PairMoments FromPairs(const Portfolio& p, int play = kNoPlay) {
  std::vector<const RiskedTerm*> terms;
  for (const RiskedTerm& t : p.Terms)
    if (t.Curve == 1 && (play == kNoPlay || Inside(p, t.Play, play))) terms.push_back(&t);
  PairMoments m;
  double second = 0;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const RiskedTerm& a = *terms[i];
    const Truncated ma = TruncatedMoments(a, p.Minimum, 0, 1);
    m.mean += Marginal(p, a) * ma.first;
    m.successes += Marginal(p, a) * ma.chance;
    for (std::size_t j = 0; j < terms.size(); ++j) {
      const RiskedTerm& b = *terms[j];
      if (i == j) {
        second += Marginal(p, a) * ma.second;
        continue;
      }
      const int common = Common(p, a.Play, b.Play);
      const double r = R(p, common);
      double product;
      if (r == 0) {
        product = ma.first * TruncatedMoments(b, p.Minimum, 0, 1).first;
      } else if (p.Minimum <= a.Shift && p.Minimum <= b.Shift) {
        const double ea = std::exp(a.Mu + a.Sigma * a.Sigma / 2), eb = std::exp(b.Mu + b.Sigma * b.Sigma / 2);
        product = (a.Shift + ea) * (b.Shift + eb) + ea * eb * std::expm1(r * a.Sigma * b.Sigma);
      } else {
        product = PairProduct(a, b, p.Minimum, r);
      }
      second += Marginal(p, a) * Marginal(p, b) / Chain(p, common) * product;
    }
  }
  m.sd = std::sqrt(second - m.mean * m.mean);
  return m;
}

// The law of the number of successes of independent chances.
inline std::vector<double> PoissonBinomial(const std::vector<double>& chances) {
  std::vector<double> law{1.0};
  for (const double q : chances) {
    std::vector<double> next(law.size() + 1, 0.0);
    for (std::size_t k = 0; k < law.size(); ++k) {
      next[k] += (1 - q) * law[k];
      next[k + 1] += q * law[k];
    }
    law = next;
  }
  return law;
}

// The law of the number of successes where the chances do not depend on
// the factors: over every outcome of the plays, the files whose plays all
// work, each with its chance given them of a success at the minimum or above.
inline std::vector<double> CountByEnumeration(const Portfolio& p, int play = kNoPlay) {
  const std::size_t plays = p.Plays.size();
  std::vector<double> law(p.Terms.size() + 1, 0.0);
  for (std::size_t state = 0; state < (std::size_t{1} << plays); ++state) {
    double weight = 1;
    for (std::size_t k = 0; k < plays; ++k)
      weight *= (state >> k & 1) ? p.Plays[k].Chance : 1 - p.Plays[k].Chance;
    std::vector<double> chances;
    for (const RiskedTerm& t : p.Terms) {
      if (t.Curve != 1 || (play != kNoPlay && !Inside(p, t.Play, play))) continue;
      bool all = true;
      for (int k = t.Play; k != kNoPlay; k = p.Plays[k].Parent) all = all && (state >> k & 1);
      if (all) chances.push_back(Given(p, t) * Above(Threshold(t, p.Minimum)));
    }
    const std::vector<double> given = PoissonBinomial(chances);
    for (std::size_t k = 0; k < given.size(); ++k) law[k] += weight * given[k];
  }
  return law;
}

inline std::vector<double> Convolved(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> sum(a.size() + b.size() - 1, 0.0);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j) sum[i + j] += a[i] * b[j];
  return sum;
}

// The law of the number of successes where a minimum cuts correlated
// sizes, each play's factor integrated by the trapezoid rule on a fine
// grid: given the factors, the files' chances of a success at the minimum
// or above are independent. node is a play, or kNoPlay for the portfolio.
class CountByIntegration {
 public:
  explicit CountByIntegration(const Portfolio& p) : p_(p) {
    for (int k = 0; k <= kCells; ++k) {
      const double f = -kReach + 2 * kReach * k / kCells;
      nodes_.push_back(f);
      weights_.push_back(2 * kReach / kCells * std::exp(-f * f / 2) / std::sqrt(2 * M_PI));
    }
  }

  std::vector<double> Law(int node) { return node == kNoPlay ? Inner(kNoPlay, 0) : OfPlay(node, 0); }

 private:
  static constexpr int kCells = 640;
  static constexpr double kReach = 8;

  std::vector<double> OfPlay(int play, double shared) {
    const double loading = std::sqrt(p_.Plays[play].Correlation - R(p_, p_.Plays[play].Parent));
    std::vector<double> given;
    if (loading == 0) {
      given = Inner(play, shared);
    } else {
      for (std::size_t k = 0; k < nodes_.size(); ++k) {
        const std::vector<double> at = Inner(play, shared + loading * nodes_[k]);
        if (given.size() < at.size()) given.resize(at.size(), 0.0);
        for (std::size_t n = 0; n < at.size(); ++n) given[n] += weights_[k] * at[n];
      }
    }
    const double chance = p_.Plays[play].Chance;
    for (double& g : given) g *= chance;
    given[0] += 1 - chance;
    return given;
  }

  std::vector<double> Inner(int node, double shared) {
    std::vector<double> chances;
    for (const RiskedTerm& t : p_.Terms)
      if (t.Curve == 1 && t.Play == node)
        chances.push_back(Given(p_, t) *
                          Above((Threshold(t, p_.Minimum) - shared) / std::sqrt(1 - R(p_, node))));
    std::vector<double> law = PoissonBinomial(chances);
    for (int k = 0; k < static_cast<int>(p_.Plays.size()); ++k)
      if (p_.Plays[k].Parent == node) law = Convolved(law, OfPlay(k, shared));
    return law;
  }

  const Portfolio& p_;
  std::vector<double> nodes_, weights_;
};

}  // namespace structure_cases
