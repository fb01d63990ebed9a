// A one-page PDF drawn with Cairo (libcairo2, loaded on first use): text
// stays text, with its font embedded.
#pragma once

#include <string_view>  // for string_view

#include "image/rendered_page.h"

namespace dorvak::image {

RenderedPage RenderPdf(double width, double height, const PageDrawing& draw,
                       std::string_view title);

}  // namespace dorvak::image
