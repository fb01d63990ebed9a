// The totals of many risked terms: curve 1 of every file adds to total 1,
// curve 2 (where a file has one) to total 2; the two are never added.
//
// Typical use by a command line:
//   Portfolio p;  p.Terms.push_back(TermFromCurve(spec.Curves[0])); ...
//   if (auto problem = ValidatePortfolio(p)) { refuse, naming *problem }
//   TotalsOutcome out = ComputeTotals(p, {});          // the lattice method
//   for (const TermRow& row : TermRows(p, out.Totals)) { the table of files }
//   DisplayRecords shown = ToDisplayRecords(out.Totals, title, subtitle, xlabel);
//   then the report pages and the graph take shown.Spec and shown.Results.
// Every amount here is in the files' own units (unscaled).
#pragma once

#include <array>     // for array
#include <cstdint>   // for uint64_t
#include <optional>  // for optional
#include <vector>    // for vector

#include "model/graph_spec.h"
#include "portfolio/risked_terms.h"

namespace dorvak {

// Estimates of one total. Fractile arrays are in the order F95 ... F05
// (exceeded with probability 0.95 ... 0.05), as in CurveResult.
struct TotalEstimates {
  int Curve = 1;
  int Play = kNoPlay;            // the play whose files this totals; kNoPlay: the portfolio
  int Prospects = 0;             // terms in this total
  double ExpectedSuccesses = 0;  // the sum of the marginal chances
  double PAny = 0;               // chance the total is above 0 (of one success at least)
  // The law of the number of successes K (a minimum size applied): P(K = k)
  // from k = 0 until what is left is below 1e-9; it sums to 1.
  std::vector<double> Successes;
  // Exact formulas, the covariance of a shared play included.
  double Mean = 0;
  double SD = 0;
  double CondMean = 0;  // given a positive total
  double CondSD = 0;
  // Unconditional: 0 where PAny is at most the fractile's probability.
  std::array<double, kFractiles> UncondF{};
  double UncondMedian = 0;  // UncondF[3]
  // Given a positive total: P(total > F | total > 0) = p.
  std::array<double, kFractiles> CondF{};
  double CondMedian = 0;  // CondF[3]
  // The peak of the density of a positive total, where it has one inside
  // its range (as for one file, the unconditional mode is this one too).
  std::optional<double> Mode;
  // 70 points laid out as CurveResult's: point k at exceedance probability
  // PAny x (the normal probability above z_k = 0.1 (k - 1) - 3.9), and after
  // the tenth point one below 0.0025 repeats the point before it.
  std::array<double, kCurvePoints> CurveX{};
  std::array<double, kCurvePoints> CurveProb{};
  // Lattice method: the step and the number of cells of the final pass, and
  // the largest relative change of a fractile or curve point against a pass
  // with the step doubled, divided by 3 as an error falling with the square
  // of the step (below a tenth of the SD the change is taken relative to a
  // tenth of the SD). While it is above half of kTargetRelativeError the
  // step shrinks, three times at most, so a figure above the target here
  // is the one to state. Monte Carlo: the largest relative standard error
  // of a conditional fractile; the moments and PAny stay the exact ones.
  // Where the lattice integrates correlated plays over their factors, the
  // change of the last doubling of their nodes counts too. Amounts near 0
  // may come from a finer window over the bottom of the lattice, refined
  // apart; Step and Cells are the whole lattice's.
  double Step = 0;
  std::size_t Cells = 0;
  double EstimatedError = 0;
};

inline constexpr double kTargetRelativeError = 1e-4;

enum class TotalsMethod { kLattice, kMonteCarlo };

// Told how a long computation goes, from the thread that computes; a
// command line draws it. Totals count from 1; share is of the current pass
// of the lattice, or of the terms drawn for every sample.
class TotalsProgress {
 public:
  virtual ~TotalsProgress() = default;
  virtual void Summing(int total, int totals, double share) = 0;
  virtual void Sampling(int total, int totals, double share, std::uint64_t samples) = 0;
};

struct TotalsOptions {
  TotalsMethod Method = TotalsMethod::kLattice;
  // Lattice: cells in the smallest gap between neighbouring fractiles (a gap
  // below a hundredth of the SD counts as that).
  double CellsPerGap = 100;
  bool EstimateError = true;  // the extra pass with the step doubled
  // Monte Carlo.
  std::uint64_t Samples = 10'000'000;
  std::uint64_t Seed = 1;
  TotalsProgress* Progress = nullptr;  // none: nothing is told
};

struct TotalsOutcome {
  std::optional<PortfolioProblem> Problem;  // set when the portfolio was refused
  std::vector<TotalEstimates> Totals;       // total 1, then total 2 where any file has curve 2
  // The total of the files below each play (inner plays included), in the
  // order of the plays, curve 1 before curve 2; plays without files of a
  // curve have no total of it.
  std::vector<TotalEstimates> PlayTotals;
};

// The totals of the portfolio and of each play. A play's total is that of
// PlayPortfolio(portfolio, play) (play_structure.h), computed by the same
// method as the portfolio's; with Monte Carlo, from its own seed.
TotalsOutcome ComputeTotals(const Portfolio& portfolio, const TotalsOptions& options);

// The seed of a play's samples: a stream apart from the portfolio's.
std::uint64_t PlaySeed(std::uint64_t seed, int play);

// The law of the number of successes of one curve's total (each at least
// the minimum size): P(K = k) from k = 0 until what is left is below 1e-9.
// Exact: each file's law and each play's convolved, inner plays first; where
// a minimum cuts correlated sizes, the chances given the plays' factors,
// mixed over Gauss-Hermite nodes (doubled until the law changes by less
// than 1e-10).
std::vector<double> SuccessLaw(const Portfolio& portfolio, int curve);

// One row of the table of files: one per term, in the order of the terms.
struct TermRow {
  int Term = 0;  // index into Portfolio::Terms
  int Curve = 1;
  int Play = kNoPlay;
  double MP = 0;  // marginal
  double CondMean = 0;
  double UncondMean = 0;
  // With a minimum size: the chance of a success at least that size, and
  // the mean of the term with smaller successes counted as none (MP and
  // UncondMean without a minimum).
  double CommercialMP = 0;
  double CommercialMean = 0;
  double Share = 0;  // of the mean of the term's total
};
std::vector<TermRow> TermRows(const Portfolio& portfolio, const std::vector<TotalEstimates>& totals);

// The exact moments of each total, without its distribution.
struct TotalMoments {
  int Prospects = 0;
  double ExpectedSuccesses = 0;
  double PAny = 0;
  double Mean = 0;
  double SD = 0;
  double CondMean = 0;
  double CondSD = 0;
};
TotalMoments ExactMoments(const Portfolio& portfolio, int curve);

// A term's conditional mean Shift + exp(Mu + Sigma^2 / 2).
double ConditionalMean(const RiskedTerm& term);

}  // namespace dorvak
