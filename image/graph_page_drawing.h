// The report's graph page (the landscape page of the PostScript report)
// drawn on a vector canvas: the same frame, grid, curves, scales, titles and
// estimates box, at the same places.
#pragma once

#include <string>       // for string
#include <string_view>  // for string_view

#include "image/page_canvas.h"
#include "model/graph_spec.h"

namespace dorvak::image {

inline constexpr double kPageWidth = 792;   // points: US Letter, landscape
inline constexpr double kPageHeight = 612;

// The request as the page shows it: scaled, its X-axis title upper-cased,
// with ticks that ChooseTicks finds ok for these results.
// A title of the data file (code page 437) as the page's UTF-8 text.
std::string PageText(std::string_view dos_text);

void DrawGraphPage(PageCanvas& canvas, const GraphSpec& spec, const GraphResults& results);

}  // namespace dorvak::image
