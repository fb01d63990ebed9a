#include "model/lognormal_fit.h"
#include "portfolio/risked_terms.h"

namespace dorvak {

RiskedTerm TermFromCurve(const CurveSpec& unscaled) {
  // The model's own fit, so a term's Mu and Sigma are those of --estimates
  // up to the display magnitude (which moves Mu by a multiple of ln 1000).
  CurveResult fitted;
  FitCurve(unscaled, fitted);
  RiskedTerm term;
  term.MP = unscaled.MP;
  term.Shift = unscaled.Shift;
  term.Mu = fitted.Mu;
  term.Sigma = fitted.Sigma;
  return term;
}

}  // namespace dorvak
