// Scaling of amounts by powers of 1000, the X-axis ticks and the text form
// of every value shown on screen or paper.
#pragma once

#include <string>  // for string

#include "model/graph_input.h"
#include "model/graph_spec.h"

namespace dorvak {

struct TickChoice {
  int TickCount = 0;  // tick positions, the one at 0 included
  double AxisMax = 0;
  double TickStep = 0;
  // False when the curves give no positive, finite X range: nothing can be
  // ticked, and the caller shows a message instead of drawing.
  bool ok = false;
};

struct NiceStepResult {
  double step = 0;
  double widening = 0;
};

GraphSpec BuildSpecFromInput(const GraphInput& input);
enum class ScaleOutcome {
  kScaled,            // scaled, or in range already
  kNoPositiveAmount,  // the largest F05 is not a positive finite number
  kOutOfRange,        // an amount would be scaled beyond the range of the reals
};
// Scales F95, F05 and Shift of the curves by powers of 1000 and puts the
// scale word in front of Xlabel. Unless the outcome is kScaled the request
// is left as it was.
ScaleOutcome ScaleMagnitude(GraphSpec& spec);
TickChoice ChooseTicks(const GraphSpec& spec, const GraphResults& results);
// A step of 1, 2, 2.5, 5 or 10 times a power of ten for x, an eighth of the
// axis, with the factor ChooseTicks widens it by when that gives too many
// ticks. A step of 0 when x is not a positive finite number.
NiceStepResult NiceStep(double x);
// At most 20 characters: fixed notation with 4 to 1 decimals by magnitude,
// trailing zeros removed, or two significant digits in exponent form from
// 10000 on.
std::string FormatValue(double x);

}  // namespace dorvak
