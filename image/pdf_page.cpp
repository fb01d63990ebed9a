/*
 * Draws one page through Cairo and returns it as PDF bytes in memory. RenderPdf takes its function
 * table from Cairo(), opens a surface whose output goes to AppendToString, and passes a
 * CairoCanvas over that surface to the caller's drawing function. The canvas wraps its boxes,
 * lines and texts in save and restore, so one call's colour, width or rotation does not reach the
 * next. Drawing calls are not checked one by one: Cairo remembers an error in the context or the
 * surface, and RenderPdf asks both at the end.
 */
#include "image/pdf_page.h"

#include <cairo-pdf.h>  // for the types and signatures of the calls below
#include <cairo.h>

#include <cmath>   // for acos
#include <memory>  // for unique_ptr
#include <string>  // for string

#include "platform/host/shared_library.h"

namespace dorvak::image {
namespace {

// Cairo and the font and image libraries it needs are loaded only when a
// PDF is asked for, so that no other run pays for them at start-up.
struct CairoCalls {
  // Each type is taken from the Cairo header, so a call with wrong arguments does not compile.
  // decltype only names the function, so nothing here needs the library at link time.
  decltype(&::cairo_pdf_surface_create_for_stream) PdfSurfaceCreateForStream = nullptr;
  decltype(&::cairo_pdf_surface_set_metadata) PdfSurfaceSetMetadata = nullptr;
  decltype(&::cairo_surface_finish) SurfaceFinish = nullptr;
  decltype(&::cairo_surface_destroy) SurfaceDestroy = nullptr;
  decltype(&::cairo_surface_status) SurfaceStatus = nullptr;
  decltype(&::cairo_create) Create = nullptr;
  decltype(&::cairo_destroy) Destroy = nullptr;
  decltype(&::cairo_status) Status = nullptr;
  decltype(&::cairo_status_to_string) StatusToString = nullptr;
  decltype(&::cairo_save) Save = nullptr;
  decltype(&::cairo_restore) Restore = nullptr;
  decltype(&::cairo_translate) Translate = nullptr;
  decltype(&::cairo_rotate) Rotate = nullptr;
  decltype(&::cairo_set_source_rgb) SetSourceRgb = nullptr;
  decltype(&::cairo_rectangle) Rectangle = nullptr;
  decltype(&::cairo_fill) Fill = nullptr;
  decltype(&::cairo_new_path) NewPath = nullptr;
  decltype(&::cairo_move_to) MoveTo = nullptr;
  decltype(&::cairo_line_to) LineTo = nullptr;
  decltype(&::cairo_stroke) StrokePath = nullptr;
  decltype(&::cairo_set_line_width) SetLineWidth = nullptr;
  decltype(&::cairo_set_line_cap) SetLineCap = nullptr;
  decltype(&::cairo_set_dash) SetDash = nullptr;
  decltype(&::cairo_select_font_face) SelectFontFace = nullptr;
  decltype(&::cairo_set_font_size) SetFontSize = nullptr;
  decltype(&::cairo_text_extents) TextExtents = nullptr;
  decltype(&::cairo_show_text) ShowText = nullptr;
  decltype(&::cairo_show_page) ShowPage = nullptr;
};

struct LoadedCairo {
  platform::SharedLibrary library{"libcairo.so.2"};
  CairoCalls c;
  // True only when the library is loaded and every name was bound; until then some pointers in c
  // may be null, so RenderPdf tests it before any call.
  bool complete = false;

  LoadedCairo() {
    auto& l = library;
    // The chain stops at the first name that does not bind. Each string has to match the type of
    // its pointer, since the compiler cannot compare the two.
    complete = l.loaded() && l.Bind(c.PdfSurfaceCreateForStream, "cairo_pdf_surface_create_for_stream") &&
               l.Bind(c.PdfSurfaceSetMetadata, "cairo_pdf_surface_set_metadata") &&
               l.Bind(c.SurfaceFinish, "cairo_surface_finish") &&
               l.Bind(c.SurfaceDestroy, "cairo_surface_destroy") &&
               l.Bind(c.SurfaceStatus, "cairo_surface_status") && l.Bind(c.Create, "cairo_create") &&
               l.Bind(c.Destroy, "cairo_destroy") && l.Bind(c.Status, "cairo_status") &&
               l.Bind(c.StatusToString, "cairo_status_to_string") && l.Bind(c.Save, "cairo_save") &&
               l.Bind(c.Restore, "cairo_restore") && l.Bind(c.Translate, "cairo_translate") &&
               l.Bind(c.Rotate, "cairo_rotate") && l.Bind(c.SetSourceRgb, "cairo_set_source_rgb") &&
               l.Bind(c.Rectangle, "cairo_rectangle") && l.Bind(c.Fill, "cairo_fill") &&
               l.Bind(c.NewPath, "cairo_new_path") && l.Bind(c.MoveTo, "cairo_move_to") &&
               l.Bind(c.LineTo, "cairo_line_to") && l.Bind(c.StrokePath, "cairo_stroke") &&
               l.Bind(c.SetLineWidth, "cairo_set_line_width") &&
               l.Bind(c.SetLineCap, "cairo_set_line_cap") && l.Bind(c.SetDash, "cairo_set_dash") &&
               l.Bind(c.SelectFontFace, "cairo_select_font_face") &&
               l.Bind(c.SetFontSize, "cairo_set_font_size") &&
               l.Bind(c.TextExtents, "cairo_text_extents") && l.Bind(c.ShowText, "cairo_show_text") &&
               l.Bind(c.ShowPage, "cairo_show_page");
  }
};

const LoadedCairo& Cairo() {
  // Built once, on the first call. A failed load is kept as well, so later calls report it again
  // without a new attempt.
  static const LoadedCairo loaded;
  return loaded;
}

// Cairo's write callback: closure is the string given when the surface was made. The length is
// passed on because PDF data may contain zero bytes.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

class CairoCanvas : public PageCanvas {
 public:
  CairoCanvas(const CairoCalls& c, cairo_t* cr) : c_(c), cr_(cr) {
    // Set outside any save and restore, so black and this face hold for the whole page; WhiteBox
    // changes the colour only between its own pair.
    c_.SetSourceRgb(cr_, 0, 0, 0);
    // Times-Roman, as the report asks the printer for.
    c_.SelectFontFace(cr_, "Times", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  }

  void WhiteBox(PagePoint top_left, PagePoint bottom_right) override {
    c_.Save(cr_);
    c_.SetSourceRgb(cr_, 1, 1, 1);
    // Cairo wants a corner and a size: corners (10, 20) and (110, 70) become a box 100 wide and 50
    // high at (10, 20).
    c_.Rectangle(cr_, top_left.x, top_left.y, bottom_right.x - top_left.x,
                 bottom_right.y - top_left.y);
    c_.Fill(cr_);
    c_.Restore(cr_);
  }

  void Line(std::span<const PagePoint> points, const Stroke& stroke) override {
    if (points.empty()) return;
    c_.Save(cr_);
    c_.SetLineWidth(cr_, stroke.width);
    c_.SetLineCap(cr_, stroke.square_caps ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
    // One array entry serves for dashes and gaps alike: a dash of 3 gives 3 points on, 3 off. A
    // count of 0 switches dashing off.
    c_.SetDash(cr_, &stroke.dash, stroke.dash > 0 ? 1 : 0, 0);
    // The path is not part of what save and restore cover, so whatever an earlier call left, such
    // as the current point after a text, is dropped here.
    c_.NewPath(cr_);
    c_.MoveTo(cr_, points[0].x, points[0].y);
    for (const PagePoint& p : points.subspan(1)) c_.LineTo(cr_, p.x, p.y);
    c_.StrokePath(cr_);
    c_.Restore(cr_);
  }

  void Text(PagePoint at, std::string_view text, double size, TextAnchor anchor,
            bool upward) override {
    // A string_view need not end in a zero byte, which Cairo's text calls require.
    const std::string utf8(text);
    c_.Save(cr_);
    c_.SetFontSize(cr_, size);
    // The origin moves to the anchor before the turn, so upward text pivots on its own anchor and
    // not on the page corner.
    c_.Translate(cr_, at.x, at.y);
    // acos(-1) is pi. With y growing downwards a positive angle turns clockwise, so minus a
    // quarter turn makes the baseline run up the page.
    if (upward) c_.Rotate(cr_, -std::acos(-1.0) / 2);
    double x = 0;
    if (anchor == TextAnchor::kMiddle) {
      cairo_text_extents_t extents;
      c_.TextExtents(cr_, utf8.c_str(), &extents);
      // Measured after the font size is set, since the advance depends on it: an advance of 80
      // starts the text at -40.
      x = -extents.x_advance / 2;
    }
    c_.MoveTo(cr_, x, 0);
    c_.ShowText(cr_, utf8.c_str());
    c_.Restore(cr_);
  }

 private:
  const CairoCalls& c_;
  cairo_t* cr_;
};

}  // namespace

RenderedPage RenderPdf(double width, double height, const PageDrawing& draw,
                       std::string_view title) {
  const LoadedCairo& cairo = Cairo();
  RenderedPage page;
  if (!cairo.complete) {
    page.error = "the Cairo library cannot be loaded (install the package libcairo2): " +
                 cairo.library.error();
    return page;
  }
  const CairoCalls& c = cairo.c;
  // The surface keeps the address of page.bytes, so page has to stay in place until the surface is
  // finished.
  cairo_surface_t* surface = c.PdfSurfaceCreateForStream(AppendToString, &page.bytes, width, height);
  const std::string title_text(title);
  c.PdfSurfaceSetMetadata(surface, CAIRO_PDF_METADATA_TITLE, title_text.c_str());
  cairo_t* cr = c.Create(surface);
  {
    CairoCanvas canvas(c, cr);
    draw(canvas);
  }
  c.ShowPage(cr);
  // The context's status must be read before the context is destroyed. Finishing the surface
  // writes the rest of the PDF and can fail itself, so the surface is asked afterwards, unless an
  // earlier error is already known.
  cairo_status_t status = c.Status(cr);
  c.Destroy(cr);
  c.SurfaceFinish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = c.SurfaceStatus(surface);
  c.SurfaceDestroy(surface);
  page.ok = status == CAIRO_STATUS_SUCCESS;
  if (!page.ok) page.error = std::string("Cairo: ") + c.StatusToString(status);
  return page;
}

}  // namespace dorvak::image
