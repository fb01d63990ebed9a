// The graph on the 640 x 480, 16-colour screen.
#pragma once

#include "model/axis_scaling.h"
#include "model/graph_spec.h"
#include "platform/pictures/framebuffer.h"
#include "platform/pc.h"

namespace dorvak {

// Draws the curves, axes, titles and estimates box with the key prompt,
// waits for a key and gives the text screen back.
void ShowScreenGraph(platform::Pc& pc, const GraphSpec& spec, const GraphResults& results);

// The steps of the drawing, in the order ShowScreenGraph takes them. The
// ticks must be ones ChooseTicks found ok.
void DrawTitles(platform::Framebuffer& frame, const GraphSpec& spec);
void DrawProbabilityAxis(platform::Framebuffer& frame);
// Gives the axis maximum on to the curves.
double DrawValueAxis(platform::Framebuffer& frame, const GraphSpec& spec, const TickChoice& ticks);
// curve_number is 1 or 2.
void DrawCurve(platform::Framebuffer& frame, const CurveResult& curve, int curve_number,
               double axis_max);
void DrawEstimatesBox(platform::Framebuffer& frame, const GraphSpec& spec,
                      const GraphResults& results);
void DrawPlotFrame(platform::Framebuffer& frame);

// All the steps above on a black frame: the graph alone, as an image holds it.
void DrawScreenGraph(platform::Framebuffer& frame, const GraphSpec& spec,
                     const GraphResults& results, const TickChoice& ticks);
// The screen's "Press any key" line below the graph, in yellow.
void DrawKeyPrompt(platform::Framebuffer& frame);

}  // namespace dorvak
