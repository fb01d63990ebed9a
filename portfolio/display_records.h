// The totals in the record form of one file's results, so that the report
// pages and the graph draw a total as they draw a file.
#pragma once

#include <string>  // for string
#include <vector>  // for vector

#include "model/axis_scaling.h"
#include "model/graph_spec.h"
#include "portfolio/totals.h"

namespace dorvak {

struct DisplayRecords {
  // Curves[k] holds total k + 1's conditional F95 and F05, PAny as MP and
  // a shift of 0, scaled as ScaleMagnitude scales a request; Xlabel begins
  // with the scale word when there is one.
  GraphSpec Spec;
  // Every amount scaled by the same powers of 1000. ReducedF95/F05, Mu and
  // Sigma are those of the lognormal through the total's F95 and F05 (the
  // pages that print them show what the model would fit); the rest are the
  // total's own estimates. Without a mode the conditional median stands in.
  GraphResults Results;
  std::string ScaleWord;  // "" when the amounts needed no scaling
  int ScalePower = 0;     // amounts were divided by 10^ScalePower
  ScaleOutcome Outcome = ScaleOutcome::kScaled;
};

// One or two totals, in the order of ComputeTotals; texts are cut to 80.
DisplayRecords ToDisplayRecords(const std::vector<TotalEstimates>& totals, const std::string& title,
                                const std::string& subtitle, const std::string& xlabel);

}  // namespace dorvak
