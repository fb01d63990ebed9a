/*
 * Picks an image format from a file name and renders a fitted graph to that format's bytes in
 * memory. PNG goes through the screen's drawing on a framebuffer, while SVG and PDF share one page
 * drawing and differ in the renderer.
 */
#include "image/graph_image.h"

#include "image/graph_page_drawing.h"
#include "image/pdf_page.h"
#include "image/svg_page.h"
#include "model/axis_scaling.h"
#include "platform/pictures/framebuffer.h"
#include "platform/pictures/palette_image.h"
#include "platform/pictures/png_image.h"
#include "graph/screen_graph.h"
#include "platform/characters/upper_case.h"

namespace dorvak::image {

std::optional<GraphImageFormat> GraphImageFormatOf(std::string_view path) {
  const auto dot = path.rfind('.');
  // A slash after the last dot puts that dot in a directory name, so "out.d/graph" has no
  // extension.
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
    return std::nullopt;
  std::string extension;
  for (const char c : path.substr(dot + 1)) extension += UpperCase(c);
  if (extension == "PNG") return GraphImageFormat::kPng;
  if (extension == "SVG") return GraphImageFormat::kSvg;
  if (extension == "PDF") return GraphImageFormat::kPdf;
  return std::nullopt;
}

std::string GraphImageBytes(GraphSpec spec, const GraphResults& results, GraphImageFormat format,
                            int scale, std::string* error) {
  // spec is this function's own copy, so the caller's title keeps its case.
  spec.Xlabel = UpperCase(spec.Xlabel);
  if (format == GraphImageFormat::kPng) {
    platform::Framebuffer frame;
    DrawScreenGraph(frame, spec, results, ChooseTicks(spec, results));
    std::string bytes = platform::EncodePng(platform::EnlargeFrame(frame, scale));
    if (bytes.empty() && error) *error = "the PNG image could not be made";
    return bytes;
  }
  // The lambda refers to spec and results by reference, so it must not outlive this call.
  const PageDrawing draw = [&](PageCanvas& canvas) { DrawGraphPage(canvas, spec, results); };
  const std::string title = PageText(spec.Title);
  const RenderedPage page = format == GraphImageFormat::kSvg
                                ? RenderSvg(kPageWidth, kPageHeight, draw, title)
                                : RenderPdf(kPageWidth, kPageHeight, draw, title);
  if (!page.ok && error) *error = page.error;
  return page.bytes;
}

}  // namespace dorvak::image
