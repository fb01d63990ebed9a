// The risked terms of many assessments, the plays that group them, and
// the checks a set of them must pass before its totals are computed.
//
// A term is one curve of one data file: with probability MP it exists and is
// Shift + a lognormal with Mu and Sigma (of the logarithm), otherwise it is 0.
// Amounts are in the file's own units, never in a display magnitude: use
// TermFromCurve on the file's unscaled CurveSpec.
#pragma once

#include <optional>  // for optional
#include <string>    // for string
#include <vector>    // for vector

#include "model/graph_spec.h"

namespace dorvak {

inline constexpr int kNoPlay = -1;

struct RiskedTerm {
  int Curve = 1;       // 1 or 2: adds to total 1 or total 2
  int Play = kNoPlay;  // the innermost play holding it (into Portfolio::Plays), or kNoPlay
  double MP = 1;       // read as Portfolio::Reading says
  double Shift = 0;
  double Mu = 0;
  double Sigma = 1;
};

// A play: one shared chance that every term below it needs. A play may lie
// inside another (Parent, an earlier play): its terms then need both. The
// success sizes of the terms below a play may be correlated: the normal
// scores Z of their logarithms (size = Shift + exp(Mu + Sigma Z)) have
// correlation Correlation between any two, through one normal factor shared
// by the play; two terms in nested plays take the innermost common play's.
struct Play {
  double Chance = 1;      // 0 < Chance <= 1
  int Parent = kNoPlay;   // the enclosing play (an earlier index), or kNoPlay
  double Correlation = 0; // 0 <= R < 1, at least the enclosing play's
  std::string Name;       // as given; empty for a play called by its number
};

// How a played term's MP is read. Marginal: the chance that the quantity
// exists at all (so its chance given its plays is MP / (the product of their
// chances), and MP may not exceed that product). Given-play: the chance given
// that all its plays work (the marginal chance is then the product times MP).
// Unplayed terms read MP as marginal either way.
enum class MpReading { kMarginal, kGivenPlay };

struct Portfolio {
  std::vector<RiskedTerm> Terms;
  std::vector<Play> Plays;
  MpReading Reading = MpReading::kMarginal;
  // The economic minimum size, in the files' amounts: a success below it
  // counts as no success. 0: none.
  double Minimum = 0;
};

enum class PortfolioError {
  kNoTerms,
  kPlayChanceOutOfRange,  // a play chance outside (0, 1] or not a number
  kBadParent,             // a play's Parent is not an earlier play
  kCorrelationOutOfRange, // a correlation outside [0, 1) or not a number
  kCorrelationBelowOuter, // an inner play's correlation below its enclosing play's
  kBadMinimum,            // a minimum negative or not a number
  kUnknownPlay,           // a term names a play that is not in Plays
  kMpOutOfRange,          // an MP outside (0, 1] or not a number
  kMpAbovePlayChance,     // marginal reading: MP above the product of its plays' chances
  kBadCurve,              // curve not 1 or 2
  kBadLognormal,          // Sigma not positive, or Mu, Sigma or Shift not finite
  kNegativeShift,         // the total is taken as 0 when nothing succeeds
  kBeyondAccuracy,        // amounts or a spread too wide for a total held to its accuracy
};

// What is wrong and where: Term and Play are indices, -1 where they do not apply.
struct PortfolioProblem {
  PortfolioError Error = PortfolioError::kNoTerms;
  int Term = -1;
  int Play = -1;
  friend bool operator==(const PortfolioProblem&, const PortfolioProblem&) = default;
};

// The first problem found, in the order of the plays and then the terms.
std::optional<PortfolioProblem> ValidatePortfolio(const Portfolio& portfolio);

// A file's curve as a term in the file's own units, fitted as the model
// fits it (FitCurve's Mu and Sigma): give the CurveSpec before
// ScaleMagnitude. Curve and Play are left to the caller.
RiskedTerm TermFromCurve(const CurveSpec& unscaled);

// The chance that a play and every play enclosing it work (1 for kNoPlay).
// The portfolio's plays must have passed the checks.
double ChainChance(const Portfolio& portfolio, int play);

// The term's chance of existing at all, and its chance given that all its
// plays work (the same for an unplayed term), before any minimum size. The
// portfolio must have passed the checks.
double MarginalChance(const Portfolio& portfolio, const RiskedTerm& term);
double ChanceGivenPlay(const Portfolio& portfolio, const RiskedTerm& term);

}  // namespace dorvak
