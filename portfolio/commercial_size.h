// A success counted only at or above a minimum size: the truncated moments
// of a term's shifted lognormal, unconditionally and given the shared part
// of its normal score.
#pragma once

#include "portfolio/risked_terms.h"

namespace dorvak {

// For size = Shift + exp(Mu + Sigma Z): P(size >= minimum), E[size; size >=
// minimum] and E[size^2; size >= minimum] (the whole size where minimum is
// at most Shift).
struct CommercialSize {
  double Chance = 1;
  double Mean = 0;
  double Second = 0;
};
CommercialSize SizeAtLeast(const RiskedTerm& term, double minimum);

// The same given Z = shared + own_sd x (an independent standard normal):
// the term's size once the factors of its plays are known.
CommercialSize SizeAtLeastGiven(const RiskedTerm& term, double minimum, double shared,
                                double own_sd);

// Its parts alone, where the rest is not wanted: the chance, and the mean.
double ChanceAtLeastGiven(const RiskedTerm& term, double minimum, double shared, double own_sd);
double MeanAtLeastGiven(const RiskedTerm& term, double minimum, double shared, double own_sd);

// Whether a minimum cuts any of the term's sizes.
inline bool CutByMinimum(const RiskedTerm& term, double minimum) { return minimum > term.Shift; }

}  // namespace dorvak
