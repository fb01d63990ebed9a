#include "report/print_refusals.h"

#include "console/console_conventions.h"
#include "platform/console.h"

namespace dorvak {

std::string_view PrintRefusal(RequestFault fault) {
  switch (fault) {
    case RequestFault::kNone:
      return {};
    case RequestFault::kCurveCount:
      return "  Input for number of curves is out of range  ";
    case RequestFault::kMarginalProbability:
      return "  Input for marginal probability is out of range  ";
    case RequestFault::kNotMonotone:
      return "  Input for Shift and fractiles is not monotone  ";
    // Negative amounts pass the curve checks but can leave nothing to scale
    // or to put on the X axis.
    case RequestFault::kNoPositiveAmount:
    case RequestFault::kNoAxis:
      return "  Input amounts leave no positive axis to plot  ";
    // Amounts so far apart in size that scaling them by powers of 1000 would
    // leave the range of the reals.
    case RequestFault::kScaleRange:
      return "  Input amounts differ too much in size to scale  ";
    // Results that are not finite numbers never go to a page.
    case RequestFault::kResultRange:
      return "  Input amounts give results out of range  ";
  }
  return {};
}

platform::ProgramEnd RefusePrint(platform::Pc& pc, std::string_view message) {
  SetReverseColours(pc, 15);
  pc.console.GotoXY(18, 15);
  pc.console.Write(message);
  pc.console.RestoreStartupColours();
  pc.console.GotoXY(1, 18);
  Beep(pc);
  return platform::NormalEnd();
}

}  // namespace dorvak
