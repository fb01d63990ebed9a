#include "model/prepare_request.h"

#include "model/axis_scaling.h"
#include "model/finite_results.h"
#include "model/lognormal_fit.h"

namespace dorvak {
namespace {

PreparedRequest Faulty(RequestFault fault, int curve = 0) {
  PreparedRequest prepared;
  prepared.fault = fault;
  prepared.fault_curve = curve;
  return prepared;
}

// The word the scaling puts in front of the X-axis title: the same scaling
// over an empty title leaves the word and a blank.
std::string ScaleWord(const GraphSpec& spec) {
  GraphSpec probe = spec;
  probe.Xlabel.clear();
  ScaleMagnitude(probe);
  return probe.Xlabel.empty() ? "" : probe.Xlabel.substr(0, probe.Xlabel.size() - 1);
}

}  // namespace

RequestFault CheckCurve(const GraphSpec& spec, int curve) {
  const CurveSpec& c = spec.Curves[static_cast<std::size_t>(curve - 1)];
  if (!(0 < c.MP && c.MP <= 1)) return RequestFault::kMarginalProbability;
  if (!(c.Shift < c.F95 && c.F95 < c.F05)) return RequestFault::kNotMonotone;
  return RequestFault::kNone;
}

PreparedRequest PrepareRequest(GraphSpec spec) {
  if (spec.CurveCount != 1 && spec.CurveCount != 2) return Faulty(RequestFault::kCurveCount);
  for (int k = 1; k <= spec.CurveCount; ++k)
    if (const RequestFault fault = CheckCurve(spec, k); fault != RequestFault::kNone)
      return Faulty(fault, k);

  const std::string scale_word = ScaleWord(spec);
  switch (ScaleMagnitude(spec)) {
    case ScaleOutcome::kScaled:
      break;
    case ScaleOutcome::kNoPositiveAmount:
      return Faulty(RequestFault::kNoPositiveAmount);
    case ScaleOutcome::kOutOfRange:
      return Faulty(RequestFault::kScaleRange);
  }
  PreparedRequest prepared;
  prepared.results = ComputeResults(spec);
  prepared.spec = std::move(spec);
  prepared.scale_word = scale_word;
  // The graph and the pages need finite numbers and a positive X axis.
  if (!AllFinite(prepared.spec, prepared.results)) {
    prepared.fault = RequestFault::kResultRange;
  } else if (!ChooseTicks(prepared.spec, prepared.results).ok) {
    prepared.fault = RequestFault::kNoAxis;
  }
  return prepared;
}

}  // namespace dorvak
