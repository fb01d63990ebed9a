#include <algorithm>  // for min
#include <cmath>      // for exp, isfinite
#include <optional>   // for optional
#include <variant>    // for get_if
#include <vector>     // for vector
#include "model/lognormal_fit.h"
#include "portfolio/normal_tail.h"
#include "portfolio/play_structure.h"
#include "portfolio/total_methods.h"

namespace dorvak {

namespace {

// As for one file's curve: after the tenth point, one less probable than
// this repeats the point before it.
constexpr double kLowestDrawnProb = 0.0025;
constexpr int kAlwaysKeptPoints = 10;

}  // namespace

ExceedanceLevels LevelsFor(double p_any) {
  ExceedanceLevels levels;
  for (int j = 0; j < kFractiles; ++j) {
    levels.Uncond[j] = FractileProbs[j];
    // The chance given a success times p_any is the plain chance: with p_any 0.4, the conditional
    // 0.5 level is read at 0.2.
    levels.Cond[j] = FractileProbs[j] * p_any;
    levels.Lowest = std::min(levels.Lowest, levels.Cond[j]);
    if (levels.Uncond[j] < p_any) levels.Lowest = std::min(levels.Lowest, levels.Uncond[j]);
  }
  for (int k = 0; k < kCurvePoints; ++k) {
    // z rises by 0.1 a point, so Curve falls with k; at k = 39, z is 0 and the level is p_any / 2.
    const double z = 0.1 * k - 3.9;
    levels.Curve[k] = p_any * NormalUpperTail(z);
    levels.CurveKept[k] = k < kAlwaysKeptPoints || levels.Curve[k] >= kLowestDrawnProb;
    if (levels.CurveKept[k]) levels.Lowest = std::min(levels.Lowest, levels.Curve[k]);
  }
  return levels;
}

namespace {

// Tells the progress observer how far the totals are, one total after another.
class TotalsCounter {
 public:
  TotalsCounter(const TotalsOptions& options, int totals) : options_(options), totals_(totals) {}

  ProgressReport Next(const TotalMoments& moments) {
    ++index_;
    const auto terms = static_cast<double>(moments.Prospects);
    if (options_.Method == TotalsMethod::kMonteCarlo)
      return [this, terms](std::size_t done) {
        if (options_.Progress)
          options_.Progress->Sampling(index_, totals_, static_cast<double>(done) / terms,
                                      options_.Samples);
      };
    return [this, terms](std::size_t done) {
      if (options_.Progress)
        options_.Progress->Summing(index_, totals_,
                                   std::min(static_cast<double>(done) / terms, 1.0));
    };
  }

 private:
  const TotalsOptions& options_;
  int totals_;
  int index_ = 0;
};

int CurvesOf(const Portfolio& portfolio) {
  bool curve[2] = {false, false};
  for (const RiskedTerm& term : portfolio.Terms)
    if (term.Curve == 1 || term.Curve == 2) curve[term.Curve - 1] = true;
  return int{curve[0]} + int{curve[1]};
}

// A problem of a play's own portfolio, naming the term as the whole
// portfolio numbers it (the play's portfolio keeps its terms in order).
PortfolioProblem WithWholeTerm(PortfolioProblem problem, const Portfolio& whole, int play) {
  if (play == kNoPlay || problem.Term < 0) return problem;
  int own = 0;
  for (int i = 0; i < static_cast<int>(whole.Terms.size()); ++i) {
    int enclosing = whole.Terms[static_cast<std::size_t>(i)].Play;
    while (enclosing != kNoPlay && enclosing != play)
      enclosing = whole.Plays[static_cast<std::size_t>(enclosing)].Parent;
    if (enclosing != play) continue;
    if (own++ == problem.Term) {
      problem.Term = i;
      break;
    }
  }
  problem.Play = -1;
  return problem;
}

// The totals of the files below play (kNoPlay: all of them), curve 1 before
// curve 2, each marked as that play's; own is the play's own portfolio
// (PlayPortfolio). A refusal of the lattice's instead, naming a term of the
// whole portfolio.
std::optional<PortfolioProblem> AddTotals(const Portfolio& whole, int play, const Portfolio& own,
                                          const TotalsOptions& options, TotalsCounter& counter,
                                          std::vector<TotalEstimates>& into) {
  for (int curve = 1; curve <= 2; ++curve) {
    const TotalMoments moments = ExactMoments(own, curve);
    if (moments.Prospects == 0) continue;
    TotalsOptions drawn = options;
    // A play's samples are drawn apart from the portfolio's.
    if (play != kNoPlay) drawn.Seed = PlaySeed(options.Seed, play);
    const ProgressReport progress = counter.Next(moments);
    TotalEstimates total;
    if (options.Method == TotalsMethod::kLattice) {
      // On the play's own portfolio, which keeps the enclosing plays and so
      // the factors its sizes share with them.
      auto outcome = LatticeTotal(own, curve, kNoPlay, moments, options, progress);
      if (const auto* problem = std::get_if<PortfolioProblem>(&outcome))
        return WithWholeTerm(*problem, whole, play);
      total = std::get<TotalEstimates>(std::move(outcome));
    } else {
      total = MonteCarloTotal(own, curve, moments, drawn, progress);
    }
    total.Curve = curve;
    total.Play = play;
    total.Successes = SuccessLaw(own, curve);
    into.push_back(std::move(total));
  }
  return std::nullopt;
}

}  // namespace

std::uint64_t PlaySeed(std::uint64_t seed, int play) {
  // splitmix64 of the pair: streams of neighbouring plays and seeds share nothing.
  std::uint64_t z = seed + 0x9e3779b97f4a7c15ULL * (static_cast<std::uint64_t>(play) + 1);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

int TermBeyondAccuracy(const Portfolio& portfolio, int curve) {
  // The second moment of the widest term, and of the total: both must fit.
  int widest = -1;
  double widest_square = 0, squares = 0;
  for (int i = 0; i < static_cast<int>(portfolio.Terms.size()); ++i) {
    const RiskedTerm& t = portfolio.Terms[static_cast<std::size_t>(i)];
    if (t.Curve != curve) continue;
    const double mean = t.Shift + std::exp(t.Mu + t.Sigma * t.Sigma / 2);
    const double square = t.Shift * t.Shift + std::exp(2 * t.Mu + 2 * t.Sigma * t.Sigma) +
                          2 * t.Shift * (mean - t.Shift);
    if (!std::isfinite(mean) || !std::isfinite(square)) return i;
    squares += square;
    if (widest < 0 || square > widest_square) {
      widest = i;
      widest_square = square;
    }
  }
  // Room for the sums the methods form from them.
  return std::isfinite(squares * 1e6) ? -1 : widest;
}

TotalsOutcome ComputeTotals(const Portfolio& portfolio, const TotalsOptions& options) {
  TotalsOutcome outcome;
  outcome.Problem = ValidatePortfolio(portfolio);
  if (outcome.Problem) return outcome;
  for (int curve = 1; curve <= 2; ++curve) {
    const int beyond = TermBeyondAccuracy(portfolio, curve);
    if (beyond >= 0) {
      outcome.Problem = PortfolioProblem{PortfolioError::kBeyondAccuracy, beyond, -1};
      return outcome;
    }
  }
  std::vector<Portfolio> plays;
  int totals = CurvesOf(portfolio);
  for (int play = 0; play < static_cast<int>(portfolio.Plays.size()); ++play) {
    plays.push_back(PlayPortfolio(portfolio, play));
    totals += CurvesOf(plays.back());
  }
  TotalsCounter counter(options, totals);
  auto refused = AddTotals(portfolio, kNoPlay, portfolio, options, counter, outcome.Totals);
  for (int play = 0; !refused && play < static_cast<int>(plays.size()); ++play)
    refused = AddTotals(portfolio, play, plays[static_cast<std::size_t>(play)], options, counter,
                        outcome.PlayTotals);
  if (refused) {
    outcome.Problem = *refused;
    outcome.Totals.clear();
    outcome.PlayTotals.clear();
  }
  return outcome;
}

}  // namespace dorvak
