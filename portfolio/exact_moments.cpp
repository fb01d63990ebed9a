#include <cmath>   // for exp, expm1, log1p, sqrt
#include <vector>  // for vector

#include "portfolio/totals.h"

namespace dorvak {

double ConditionalMean(const RiskedTerm& term) {
  return term.Shift + std::exp(term.Mu + term.Sigma * term.Sigma / 2);
}

TotalMoments ExactMoments(const Portfolio& portfolio, int curve) {
  // Per play: the mean and variance of its total given that it works.
  struct PlaySums {
    double mean = 0, variance = 0, log_none = 0;
    bool used = false;
  };
  std::vector<PlaySums> plays(portfolio.Plays.size());
  TotalMoments m;
  double variance = 0;
  double log_none = 0;  // log of the chance that nothing succeeds
  for (const RiskedTerm& term : portfolio.Terms) {
    if (term.Curve != curve) continue;
    ++m.Prospects;
    const double q = ChanceGivenPlay(portfolio, term);
    const double s2 = term.Sigma * term.Sigma;
    const double mean = ConditionalMean(term);
    const double lognormal_mean = std::exp(term.Mu + s2 / 2);
    const double cond_var = lognormal_mean * lognormal_mean * std::expm1(s2);
    // A Bernoulli(q) times the amount: q (v + (1 - q) m^2).
    const double term_mean = q * mean;
    const double term_var = q * (cond_var + (1 - q) * mean * mean);
    const double none = std::log1p(-q);  // -inf for q = 1
    m.ExpectedSuccesses += MarginalChance(portfolio, term);
    if (term.Play == kNoPlay) {
      m.Mean += term_mean;
      variance += term_var;
      log_none += none;
    } else {
      PlaySums& play = plays[term.Play];
      play.used = true;
      play.mean += term_mean;
      play.variance += term_var;
      play.log_none += none;
    }
  }
  for (std::size_t p = 0; p < plays.size(); ++p) {
    if (!plays[p].used) continue;
    const double P = portfolio.Plays[p].Chance;
    m.Mean += P * plays[p].mean;
    // The shared event adds P (1 - P) times the square of the play's mean.
    variance += P * plays[p].variance + P * (1 - P) * plays[p].mean * plays[p].mean;
    // Nothing in the play succeeds: it fails, or it works and every file fails.
    log_none += std::log1p(-P * -std::expm1(plays[p].log_none));
  }
  m.PAny = -std::expm1(log_none);
  m.SD = std::sqrt(variance);
  if (m.PAny > 0) {
    m.CondMean = m.Mean / m.PAny;
    const double cond_var = variance / m.PAny - m.Mean * m.Mean * (1 - m.PAny) / (m.PAny * m.PAny);
    m.CondSD = std::sqrt(cond_var > 0 ? cond_var : 0);
  }
  return m;
}

std::vector<TermRow> TermRows(const Portfolio& portfolio,
                              const std::vector<TotalEstimates>& totals) {
  std::vector<TermRow> rows;
  rows.reserve(portfolio.Terms.size());
  for (int i = 0; i < static_cast<int>(portfolio.Terms.size()); ++i) {
    const RiskedTerm& term = portfolio.Terms[i];
    TermRow row;
    row.Term = i;
    row.Curve = term.Curve;
    row.Play = term.Play;
    row.MP = MarginalChance(portfolio, term);
    row.CondMean = ConditionalMean(term);
    row.UncondMean = row.MP * row.CondMean;
    row.CommercialMP = row.MP;
    row.CommercialMean = row.UncondMean;
    for (const TotalEstimates& total : totals)
      if (total.Curve == term.Curve && total.Mean > 0) row.Share = row.UncondMean / total.Mean;
    rows.push_back(row);
  }
  return rows;
}

}  // namespace dorvak
