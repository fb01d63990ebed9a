#include "graph/view_graph.h"

#include <string>       // for string, to_string
#include <string_view>  // for string_view

#include "console/console_conventions.h"
#include "graph/screen_graph.h"
#include "model/axis_scaling.h"
#include "model/graph_spec.h"
#include "model/prepare_request.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/characters/upper_case.h"

namespace dorvak {

namespace {

constexpr int kMessageColour = 14;  // yellow
constexpr int kMessageTextRow = 10;

// Why the request cannot be drawn, as the screen words it. From the labelling
// form the parameters can come straight from a file that drew load warnings.
std::string Problem(const PreparedRequest& prepared) {
  const std::string curve = "Curve " + std::to_string(prepared.fault_curve);
  switch (prepared.fault) {
    case RequestFault::kNone:
      return {};
    case RequestFault::kCurveCount:
      return "The number of curves is not 1 or 2.";
    case RequestFault::kMarginalProbability:
      return curve + ": marginal probability is out of range.";
    case RequestFault::kNotMonotone:
      return curve + ": Shift and fractiles are not monotone.";
    case RequestFault::kNoPositiveAmount:
      return "The largest F05 is not above 0: no graph.";
    case RequestFault::kScaleRange:
      return "The amounts differ too much in size to scale: no graph.";
    case RequestFault::kResultRange:
      return "The amounts give results out of range: no graph.";
    case RequestFault::kNoAxis:
      return "The curves reach no X above 0: no graph.";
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
  PreparedRequest prepared = PrepareRequest(BuildSpecFromInput(input));
  PreparedView view;
  view.problem = Problem(prepared);
  view.spec = std::move(prepared.spec);
  view.spec.Xlabel = UpperCase(view.spec.Xlabel);
  view.results = prepared.results;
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
