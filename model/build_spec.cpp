#include "model/axis_scaling.h"
#include "model/parse_number.h"

namespace dorvak {

GraphSpec BuildSpecFromInput(const GraphInput& input) {
  GraphSpec spec;
  spec.Title = CutTo(input.MainTitle, kSpecTextLength);
  spec.Subtitle = CutTo(input.SubTitle, kSpecTextLength);
  spec.Xlabel = CutTo(input.XAxisTitle, kSpecTextLength);
  spec.CurveCount = input.CurveCount;
  // A text that is not a number reads as 0; the request has room for two.
  const int count = input.CurveCount == 2 ? 2 : 1;
  for (int k = 0; k < count; ++k) {
    const CurveInput& texts = input.Curves[k];
    CurveSpec& curve = spec.Curves[k];
    curve.F95 = ParseNumber(texts.F95Text).value;
    curve.F05 = ParseNumber(texts.F05Text).value;
    curve.MP = ParseNumber(texts.MPText).value;
    curve.Shift = ParseNumber(texts.ShiftText).value;
  }
  return spec;
}

}  // namespace dorvak
