// The risked terms of many assessments, the plays that group them, and
// the checks a set of them must pass before its totals are computed.
//
// A term is one curve of one data file: with probability MP it exists and is
// Shift + a lognormal with Mu and Sigma (of the logarithm), otherwise it is 0.
// Amounts are in the file's own units, never in a display magnitude: use
// TermFromCurve on the file's unscaled CurveSpec.
#pragma once

#include <optional>  // for optional
#include <vector>    // for vector

#include "model/graph_spec.h"

namespace dorvak {

inline constexpr int kNoPlay = -1;

struct RiskedTerm {
  int Curve = 1;       // 1 or 2: adds to total 1 or total 2
  int Play = kNoPlay;  // index into Portfolio::PlayChances, or kNoPlay
  double MP = 1;       // read as Portfolio::Reading says
  double Shift = 0;
  double Mu = 0;
  double Sigma = 1;
};

// How a played term's MP is read. Marginal: the chance that the quantity
// exists at all (so its chance given the play is MP / P, and MP may not
// exceed P). Given-play: the chance given that the play works (the marginal
// chance is then P x MP). Unplayed terms read MP as marginal either way.
enum class MpReading { kMarginal, kGivenPlay };

struct Portfolio {
  std::vector<RiskedTerm> Terms;
  std::vector<double> PlayChances;  // P of each play, 0 < P <= 1
  MpReading Reading = MpReading::kMarginal;
};

enum class PortfolioError {
  kNoTerms,
  kPlayChanceOutOfRange,  // a play chance outside (0, 1] or not a number
  kUnknownPlay,           // a term names a play that is not in PlayChances
  kMpOutOfRange,          // an MP outside (0, 1] or not a number
  kMpAbovePlayChance,     // marginal reading: MP above its play's chance
  kBadCurve,              // curve not 1 or 2
  kBadLognormal,          // Sigma not positive, or Mu, Sigma or Shift not finite
  kNegativeShift,         // the total is taken as 0 when nothing succeeds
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

// The term's chance of existing at all, and its chance given its play (the
// same for an unplayed term). The portfolio must have passed the checks.
double MarginalChance(const Portfolio& portfolio, const RiskedTerm& term);
double ChanceGivenPlay(const Portfolio& portfolio, const RiskedTerm& term);

}  // namespace dorvak
