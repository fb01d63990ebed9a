// A one-page SVG written with libxml2's XML writer (loaded on first use):
// texts are <text> elements, lines are <path> elements, so that a slide
// tool or a browser can select and search the words.
#pragma once

#include <string_view>  // for string_view

#include "image/rendered_page.h"

namespace dorvak::image {

RenderedPage RenderSvg(double width, double height, const PageDrawing& draw,
                       std::string_view title);

}  // namespace dorvak::image
