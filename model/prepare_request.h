// The one way a numeric request is made ready for the screen or the paper:
// its curves checked, its amounts scaled, the fit run and its results
// checked. Each caller words the faults its own way.
#pragma once

#include <string>  // for string

#include "model/graph_spec.h"

namespace dorvak {

enum class RequestFault {
  kNone,
  kCurveCount,           // not 1 or 2 curves
  kMarginalProbability,  // a curve's MP outside (0, 1]
  kNotMonotone,          // a curve's Shift, F95, F05 not increasing
  kNoPositiveAmount,     // the largest F05 is not above 0: nothing to scale
  kScaleRange,           // scaling by powers of 1000 would leave the reals
  kResultRange,          // a result is not a finite number
  kNoAxis,               // the curves reach no X above 0
};

// The checks of curve `curve` (1 or 2) the fit relies on.
RequestFault CheckCurve(const GraphSpec& spec, int curve);

struct PreparedRequest {
  GraphSpec spec;          // scaled by powers of 1000
  GraphResults results;    // of the scaled request
  std::string scale_word;  // "MILLION", "10^-3", or empty when not scaled
  RequestFault fault = RequestFault::kNone;
  int fault_curve = 0;  // the curve a curve fault is about
};

// Unless the fault is kNone, only the fault (and its curve) is meaningful.
PreparedRequest PrepareRequest(GraphSpec spec);

}  // namespace dorvak
