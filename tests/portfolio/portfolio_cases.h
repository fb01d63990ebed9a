// Portfolios the totals are checked on, and an independent fine-lattice
// reference for their distributions.
#pragma once

#include <cmath>    // for erfc, exp, log, sqrt
#include <complex>  // for complex
#include <initializer_list>  // for initializer_list
#include <map>      // for map
#include <string>   // for string
#include <tuple>    // for tuple
#include <vector>   // for vector

#include <fftw3.h>

#include "portfolio/risked_terms.h"
#include "portfolio/totals.h"

namespace portfolio_cases {

using dorvak::MpReading;
using dorvak::Play;
using dorvak::Portfolio;
using dorvak::RiskedTerm;

// A term from a file's F95, F05, MP and shift, in a play or none.
// Plays at the top, of these chances, with independent sizes.
inline std::vector<Play> Plays(std::initializer_list<double> chances) {
  std::vector<Play> plays;
  for (const double chance : chances) {
    Play play;
    play.Chance = chance;
    plays.push_back(play);
  }
  return plays;
}

inline RiskedTerm Term(double f95, double f05, double mp, double shift = 0,
                       int play = dorvak::kNoPlay, int curve = 1) {
  RiskedTerm term = dorvak::TermFromCurve({f95, f05, mp, shift});
  term.Play = play;
  term.Curve = curve;
  return term;
}

struct Case {
  std::string name;
  Portfolio portfolio;
};

inline Portfolio TwoProspects() {
  return {{Term(10, 100, 0.6), Term(5, 200, 0.3, 2)}, {}, MpReading::kMarginal};
}

// Ten files, five of them in one play; MP read as marginal.
inline Portfolio TenWithAPlay() {
  Portfolio p;
  p.Plays = Plays({0.5});
  for (int i = 0; i < 10; ++i)
    p.Terms.push_back(Term(2 + i, 30 + 7 * i, i < 5 ? 0.1 + 0.08 * i : 0.3 + 0.05 * i, 0.5 * (i % 3),
                           i < 5 ? 0 : dorvak::kNoPlay));
  return p;
}

// The same files in two plays, MP read as the chance given the play.
inline Portfolio TenInTwoPlaysGivenPlay() {
  Portfolio p = TenWithAPlay();
  p.Reading = MpReading::kGivenPlay;
  p.Plays = Plays({0.4, 0.8});
  for (int i = 0; i < 10; ++i) p.Terms[i].Play = i < 4 ? 0 : (i < 8 ? 1 : dorvak::kNoPlay);
  return p;
}

// F05 from 1 to 1e6, the largest ones unlikely.
inline Portfolio VeryUnequalSizes() {
  Portfolio p;
  p.Plays = Plays({0.7});
  for (int i = 0; i < 7; ++i) {
    const double f05 = std::pow(10.0, i);
    const bool played = i % 2 == 0;
    p.Terms.push_back(Term(f05 / 15, f05, (0.9 - 0.12 * i) * (played ? 0.7 : 1), 0,
                           played ? 0 : dorvak::kNoPlay));
  }
  return p;
}

inline Portfolio TinyChances() {
  return {{Term(10, 100, 0.001), Term(20, 300, 0.001, 5), Term(1, 50, 0.001)}, {}, MpReading::kMarginal};
}

// One unlikely file with a long tail beside small likely ones: the tail
// reaches far beyond the total's F95.
inline Portfolio LongTailBesideSmallOnes() {
  Portfolio p;
  p.Terms.push_back(Term(45, 1650, 0.064));
  for (int i = 0; i < 8; ++i) p.Terms.push_back(Term(0.4 + 0.05 * i, 4 + i, 0.6));
  return p;
}

// 1,000 files of four kinds, half of them in five plays.
inline Portfolio Thousand(double mp_scale = 1) {
  Portfolio p;
  p.Plays = Plays({0.9, 0.8, 0.7, 0.6, 0.5});
  const double kinds[4][4] = {{5, 60, 0.3, 0}, {20, 400, 0.15, 1}, {1, 10, 0.45, 0}, {50, 900, 0.08, 10}};
  for (int i = 0; i < 1000; ++i) {
    const double* k = kinds[i % 4];
    const int play = i % 2 == 0 ? (i / 2) % 5 : dorvak::kNoPlay;
    double mp = k[2] * mp_scale;
    if (play != dorvak::kNoPlay) mp *= p.Plays[play].Chance;
    p.Terms.push_back(Term(k[0], k[1], mp, k[3], play));
  }
  return p;
}

// A certain small file and an unlikely narrow one far above it: the
// highest amounts read lie in the narrow one, at the top of the lattice.
inline Portfolio NarrowOneAtTheTop() {
  return {{Term(1, 10, 1), Term(1000, 1100, 0.2)}, {}, MpReading::kMarginal};
}

// 2,500 files of five kinds in 40 plays of 50 (the rest unplayed), MP read
// as the chance given the play.
inline Portfolio ManyPlays() {
  Portfolio p;
  p.Reading = MpReading::kGivenPlay;
  for (int k = 0; k < 40; ++k) p.Plays.push_back(Plays({0.3 + 0.015 * k})[0]);
  const double kinds[5][4] = {{5, 60, 0.3, 0}, {20, 400, 0.15, 1}, {1, 10, 0.45, 0},
                              {50, 900, 0.08, 10}, {0.5, 3, 0.7, 0}};
  for (int i = 0; i < 2500; ++i) {
    const double* k = kinds[i % 5];
    p.Terms.push_back(Term(k[0], k[1], k[2], k[3], i < 2000 ? i / 50 : dorvak::kNoPlay));
  }
  return p;
}

// z with P(Z > z) = p, by bisection on erfc: independent of the engine's.
inline double NormalQuantileForTest(double p) {
  double lo = -40, hi = 40;
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    (0.5 * std::erfc(mid / std::sqrt(2.0)) > p ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// The total on a lattice of step h by rounding each term to its nearest
// cell (mass between the middles), every term held at cell top (which
// keeps P(total > x) for x below top h), one transform per kind of term
// and powers for repeats, and plays mixed in the transformed domain.
class FineReference {
 public:
  FineReference(const Portfolio& p, int curve, double h, long top) : h_(h) {
    double mean = 0, var = 0;
    int terms = 0;
    for (const RiskedTerm& t : p.Terms)
      if (t.Curve == curve) {
        const double q = dorvak::MarginalChance(p, t);
        const double m = t.Shift + std::exp(t.Mu + t.Sigma * t.Sigma / 2);
        const double v = std::exp(2 * t.Mu + t.Sigma * t.Sigma) * std::expm1(t.Sigma * t.Sigma);
        mean += q * m;
        var += q * (v + m * m);  // bounds the variance a shared play adds
        ++terms;
      }
    const double cells = static_cast<double>(top);
    const double reach = std::min(terms * cells, cells + (mean + 40 * std::sqrt(var)) / h);
    n_ = 1;
    while (n_ < static_cast<std::size_t>(reach) + 2) n_ *= 2;
    const std::size_t bins = n_ / 2 + 1;
    double* real = fftw_alloc_real(n_);
    fftw_complex* freq = fftw_alloc_complex(bins);
    fftw_plan forward = fftw_plan_dft_r2c_1d(static_cast<int>(n_), real, freq, FFTW_ESTIMATE);
    fftw_plan backward = fftw_plan_dft_c2r_1d(static_cast<int>(n_), freq, real, FFTW_ESTIMATE);
    using C = std::complex<double>;
    // Transform of one success of each kind, shared by repeats.
    std::map<std::tuple<double, double, double>, std::vector<C>> kinds;
    auto success = [&](const RiskedTerm& t) -> const std::vector<C>& {
      auto& out = kinds[{t.Shift, t.Mu, t.Sigma}];
      if (!out.empty()) return out;
      auto cdf = [&](double x) {
        if (x <= t.Shift) return 0.0;
        return 0.5 * std::erfc(-(std::log(x - t.Shift) - t.Mu) / (t.Sigma * std::sqrt(2.0)));
      };
      std::fill(real, real + n_, 0.0);
      double below = 0;
      for (long k = 0; k < top; ++k) {
        const double next = cdf((static_cast<double>(k) + 0.5) * h);
        real[k] = next - below;
        below = next;
      }
      real[top] = 1 - below;
      fftw_execute(forward);
      out.resize(bins);
      for (std::size_t i = 0; i < bins; ++i) out[i] = C(freq[i][0], freq[i][1]);
      return out;
    };
    std::vector<C> total(bins, C(1, 0));
    std::vector<std::vector<C>> plays(p.Plays.size(), std::vector<C>(bins, C(1, 0)));
    std::vector<bool> used(p.Plays.size(), false);
    double none = 1;
    std::vector<double> play_none(p.Plays.size(), 1.0);
    for (const RiskedTerm& t : p.Terms) {
      if (t.Curve != curve) continue;
      const double q = dorvak::ChanceGivenPlay(p, t);
      const std::vector<C>& s = success(t);
      std::vector<C>& into = t.Play == dorvak::kNoPlay ? total : plays[t.Play];
      for (std::size_t i = 0; i < bins; ++i) into[i] *= (1 - q) + q * s[i];
      if (t.Play == dorvak::kNoPlay) {
        none *= 1 - q;
      } else {
        used[t.Play] = true;
        play_none[t.Play] *= 1 - q;
      }
    }
    for (std::size_t k = 0; k < plays.size(); ++k) {
      if (!used[k]) continue;
      const double P = p.Plays[k].Chance;
      for (std::size_t i = 0; i < bins; ++i) total[i] *= (1 - P) + P * plays[k][i];
      none *= (1 - P) + P * play_none[k];
    }
    p_any_ = 1 - none;
    for (std::size_t i = 0; i < bins; ++i) {
      freq[i][0] = total[i].real() / static_cast<double>(n_);
      freq[i][1] = total[i].imag() / static_cast<double>(n_);
    }
    fftw_execute(backward);
    above_.assign(n_, 0.0);
    double sum = 0;
    for (std::size_t k = n_; k-- > 0;) {
      above_[k] = sum;
      sum += real[k];
    }
    for (std::size_t k = 1; k < n_; ++k) above_[k] = std::min(above_[k], above_[k - 1]);
    fftw_destroy_plan(forward);
    fftw_destroy_plan(backward);
    fftw_free(real);
    fftw_free(freq);
  }

  double PAny() const { return p_any_; }

  // x with P(total > x) = p, linear between the middles of the cells.
  double Quantile(double p) const {
    if (p >= p_any_) return 0;
    std::size_t k = 0;
    while (k < n_ && above_[k] > p) ++k;
    const double x1 = (static_cast<double>(k) + 0.5) * h_;
    const double x0 = k == 0 ? 0 : x1 - h_;
    const double s0 = k == 0 ? p_any_ : above_[k - 1];
    return x0 + (x1 - x0) * (s0 - p) / (s0 - above_[k]);
  }

 private:
  double h_;
  std::size_t n_ = 0;
  double p_any_ = 0;
  std::vector<double> above_;
};

}  // namespace portfolio_cases
