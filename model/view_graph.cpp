#include "model/view_graph.h"

#include <string>       // for string, to_string
#include <string_view>  // for string_view

#include "model/axis_scaling.h"
#include "model/finite_results.h"
#include "model/graph_spec.h"
#include "model/lognormal_fit.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "screen/screen_graph.h"
#include "shell/console_conventions.h"
#include "shell/upper_case.h"

namespace dorvak {

namespace {

constexpr int kMessageColour = 14;  // yellow
constexpr int kMessageTextRow = 10;

// Why the request cannot be fitted, or an empty text when every curve passes
// the checks the model relies on. From the labelling form the parameters can
// come straight from a file that drew load warnings.
std::string CurveProblem(const GraphSpec& spec) {
  if (spec.CurveCount != 1 && spec.CurveCount != 2) return "The number of curves is not 1 or 2.";
  for (int k = 0; k < spec.CurveCount; ++k) {
    const CurveSpec& curve = spec.Curves[k];
    const std::string name = "Curve " + std::to_string(k + 1);
    if (!(curve.MP > 0 && curve.MP <= 1)) return name + ": marginal probability is out of range.";
    if (!(curve.Shift < curve.F95 && curve.F95 < curve.F05)) {
      return name + ": Shift and fractiles are not monotone.";
    }
  }
  return {};
}

// The one-line reason in place of the graph, then one key (an extended key
// whole, so its second code does not reach the form).
void ShowCannotDraw(Pc& pc, std::string_view reason) {
  SetPlainColours(pc, kMessageColour);
  pc.console.ClearWindow();
  pc.console.GotoXY(1, kMessageTextRow);
  pc.console.Write(reason);
  pc.console.Write(" Press any key to continue.");
  Beep(pc);
  ReadWholeKey(pc);
}

}  // namespace

PreparedView PrepareView(const GraphInput& input) {
  PreparedView view;
  view.spec = BuildSpecFromInput(input);
  view.problem = CurveProblem(view.spec);
  if (!view.problem.empty()) return view;
  switch (ScaleMagnitude(view.spec)) {
    case ScaleOutcome::kScaled:
      break;
    case ScaleOutcome::kNoPositiveAmount:
      view.problem = "The largest F05 is not above 0: no graph.";
      return view;
    case ScaleOutcome::kOutOfRange:
      view.problem = "The amounts differ too much in size to scale: no graph.";
      return view;
  }
  view.spec.Xlabel = UpperCase(view.spec.Xlabel);
  view.results = ComputeResults(view.spec);
  if (!AllFinite(view.spec, view.results)) {
    view.problem = "The amounts give results out of range: no graph.";
  } else if (!ChooseTicks(view.spec, view.results).ok) {
    view.problem = "The curves reach no X above 0: no graph.";
  }
  return view;
}

void ViewGraph(platform::Pc& pc, const GraphInput& input) {
  const PreparedView view = PrepareView(input);
  if (!view.problem.empty()) {
    ShowCannotDraw(pc, view.problem);
    return;
  }
  ShowScreenGraph(pc, view.spec, view.results);
}

}  // namespace dorvak
