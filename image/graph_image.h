// The graph of an assessment as an image file, without a terminal: PNG is
// the screen's 640 x 480 picture in its 16 colours, each pixel repeated
// scale x scale times; SVG and PDF are the report's graph page as vectors.
// Anything that gives a GraphSpec and its GraphResults can be drawn: one
// data file, or a total made of many.
#pragma once

#include <optional>     // for optional
#include <string>       // for string
#include <string_view>  // for string_view

#include "model/graph_spec.h"

namespace dorvak::image {

enum class GraphImageFormat { kPng, kSvg, kPdf };

inline constexpr int kMaxPngScale = 8;

// By the name's extension, in any case: .png, .svg or .pdf.
std::optional<GraphImageFormat> GraphImageFormatOf(std::string_view path);

// The file's bytes: the request scaled as the graph shows it (its X-axis title
// is upper-cased here), with results whose ticks ChooseTicks finds ok.
// Empty with a reason in *error when the image cannot be made.
std::string GraphImageBytes(GraphSpec spec, const GraphResults& results, GraphImageFormat format,
                            int scale, std::string* error);

}  // namespace dorvak::image
