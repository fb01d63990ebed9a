/*
 * Writes one page as an SVG document in memory through libxml2's text writer. RenderSvg gets the
 * function table from Xml(), writes the document head and a white background, lets the caller's
 * drawing function add its shapes through an SvgCanvas, then closes the document and copies the
 * buffer out. Elements are written strictly in sequence, so a start tag, its attributes, its
 * content and its end must come in that order. Results pass through Note, whose one flag decides
 * at the end between the bytes and an error.
 */
#include "image/svg_page.h"

#include <libxml/xmlwriter.h>  // for the types and signatures of the calls below

#include <charconv>  // for to_chars
#include <string>    // for string

#include "platform/host/shared_library.h"

namespace dorvak::image {
namespace {

// libxml2 (and the ICU it pulls in) is loaded only when an SVG is asked for.
struct XmlCalls {
  // Typed from the libxml2 headers without linking to the library; the pointers stay null until
  // LoadedXml binds them.
  decltype(&::xmlBufferCreate) BufferCreate = nullptr;
  decltype(&::xmlBufferFree) BufferFree = nullptr;
  decltype(&::xmlBufferContent) BufferContent = nullptr;
  decltype(&::xmlBufferLength) BufferLength = nullptr;
  decltype(&::xmlNewTextWriterMemory) NewTextWriterMemory = nullptr;
  decltype(&::xmlFreeTextWriter) FreeTextWriter = nullptr;
  decltype(&::xmlTextWriterSetIndent) SetIndent = nullptr;
  decltype(&::xmlTextWriterStartDocument) StartDocument = nullptr;
  decltype(&::xmlTextWriterEndDocument) EndDocument = nullptr;
  decltype(&::xmlTextWriterStartElement) StartElement = nullptr;
  decltype(&::xmlTextWriterEndElement) EndElement = nullptr;
  decltype(&::xmlTextWriterWriteAttribute) WriteAttribute = nullptr;
  decltype(&::xmlTextWriterWriteString) WriteString = nullptr;
  decltype(&::xmlTextWriterFlush) Flush = nullptr;
};

struct LoadedXml {
  platform::SharedLibrary library{"libxml2.so.2"};
  XmlCalls x;
  // Set only when the library and all the names below were found; RenderSvg makes no call through
  // x without it.
  bool complete = false;

  LoadedXml() {
    auto& l = library;
    complete = l.loaded() && l.Bind(x.BufferCreate, "xmlBufferCreate") &&
               l.Bind(x.BufferFree, "xmlBufferFree") &&
               l.Bind(x.BufferContent, "xmlBufferContent") &&
               l.Bind(x.BufferLength, "xmlBufferLength") &&
               l.Bind(x.NewTextWriterMemory, "xmlNewTextWriterMemory") &&
               l.Bind(x.FreeTextWriter, "xmlFreeTextWriter") &&
               l.Bind(x.SetIndent, "xmlTextWriterSetIndent") &&
               l.Bind(x.StartDocument, "xmlTextWriterStartDocument") &&
               l.Bind(x.EndDocument, "xmlTextWriterEndDocument") &&
               l.Bind(x.StartElement, "xmlTextWriterStartElement") &&
               l.Bind(x.EndElement, "xmlTextWriterEndElement") &&
               l.Bind(x.WriteAttribute, "xmlTextWriterWriteAttribute") &&
               l.Bind(x.WriteString, "xmlTextWriterWriteString") &&
               l.Bind(x.Flush, "xmlTextWriterFlush");
  }
};

const LoadedXml& Xml() {
  // The first call loads the library, and its outcome, good or bad, serves all later calls.
  static const LoadedXml loaded;
  return loaded;
}

// libxml2 takes its text as unsigned bytes. Only the pointer type changes, so the result is valid
// no longer than the text it came from.
const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
const xmlChar* X(const std::string& text) { return X(text.c_str()); }

// Two decimals are a hundredth of a point; the C locale's decimal point
// whatever the user's locale.
std::string Number(double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  std::string text(buffer, end.ptr);
  // Trailing zeros go, and the point with them if no decimals are left: 12.50 becomes 12.5 and
  // 100.00 becomes 100. The loop ends at the point, so zeros of the whole part stay.
  while (text.find('.') != std::string::npos && (text.back() == '0' || text.back() == '.')) {
    const bool point = text.back() == '.';
    text.pop_back();
    if (point) break;
  }
  // A tiny negative value such as -0.001 rounds to -0.00 and is trimmed to -0, which is written as
  // plain 0.
  return text == "-0" ? "0" : text;
}

// Every call's failure is kept; the document is refused at the end if any
// failed.
class SvgCanvas : public PageCanvas {
 public:
  SvgCanvas(const XmlCalls& x, xmlTextWriterPtr writer) : x_(x), w_(writer) {}

  void Start(const char* name) { Note(x_.StartElement(w_, X(name))); }
  void End() { Note(x_.EndElement(w_)); }
  // Works only while the start tag is still open, that is after Start and before any Content or
  // child element.
  void Attribute(const char* name, const std::string& value) {
    Note(x_.WriteAttribute(w_, X(name), X(value)));
  }
  // The writer escapes markup characters, so an ampersand or a < in a title stays text.
  void Content(const std::string& text) { Note(x_.WriteString(w_, X(text))); }
  // The writer's calls return a negative number on failure. Once set, the flag is not cleared by
  // later successes.
  void Note(int result) { failed_ = failed_ || result < 0; }
  bool failed() const { return failed_; }

  void WhiteBox(PagePoint top_left, PagePoint bottom_right) override {
    Start("rect");
    Attribute("x", Number(top_left.x));
    Attribute("y", Number(top_left.y));
    // SVG wants a size where the canvas gives the opposite corner, hence the differences.
    Attribute("width", Number(bottom_right.x - top_left.x));
    Attribute("height", Number(bottom_right.y - top_left.y));
    Attribute("fill", "white");
    End();
  }

  void Line(std::span<const PagePoint> points, const Stroke& stroke) override {
    if (points.empty()) return;
    // Builds the path data, a move followed by lines: the points (1, 2) and (3, 4) give "M1 2 L3
    // 4".
    std::string d;
    for (std::size_t i = 0; i < points.size(); ++i)
      d += (i == 0 ? "M" : " L") + Number(points[i].x) + " " + Number(points[i].y);
    Start("path");
    Attribute("d", d);
    Attribute("fill", "none");
    Attribute("stroke", "black");
    Attribute("stroke-width", Number(stroke.width));
    // SVG repeats a single dash length for the gaps. Without this attribute the line is solid, and
    // without the next its ends are cut flat.
    if (stroke.dash > 0) Attribute("stroke-dasharray", Number(stroke.dash));
    if (stroke.square_caps) Attribute("stroke-linecap", "square");
    End();
  }

  void Text(PagePoint at, std::string_view text, double size, TextAnchor anchor,
            bool upward) override {
    Start("text");
    Attribute("x", Number(at.x));
    Attribute("y", Number(at.y));
    Attribute("font-size", Number(size));
    if (anchor == TextAnchor::kMiddle) Attribute("text-anchor", "middle");
    // SVG angles turn clockwise, so -90 makes the text read upwards. The centre is named because
    // the rotation would otherwise go round the page's origin and carry the text away from its
    // anchor.
    if (upward)
      Attribute("transform", "rotate(-90 " + Number(at.x) + " " + Number(at.y) + ")");
    // Titles keep their runs of blanks, as on the printed page.
    Attribute("xml:space", "preserve");
    Content(std::string(text));
    End();
  }

 private:
  const XmlCalls& x_;
  xmlTextWriterPtr w_;
  bool failed_ = false;
};

}  // namespace

RenderedPage RenderSvg(double width, double height, const PageDrawing& draw,
                       std::string_view title) {
  const LoadedXml& xml = Xml();
  RenderedPage page;
  if (!xml.complete) {
    page.error = "the XML library cannot be loaded (install the package libxml2): " +
                 xml.library.error();
    return page;
  }
  const XmlCalls& x = xml.x;
  xmlBufferPtr buffer = x.BufferCreate();
  // The writer fills the buffer but does not own it, so both have to be freed here. The 0 asks for
  // no compression.
  xmlTextWriterPtr writer = buffer ? x.NewTextWriterMemory(buffer, 0) : nullptr;
  if (!writer) {
    // The buffer may exist even though the writer does not, and nothing else would free it.
    if (buffer) x.BufferFree(buffer);
    page.error = "the XML writer could not start";
    return page;
  }
  bool failed = false;
  {
    SvgCanvas svg(x, writer);
    svg.Note(x.SetIndent(writer, 1));
    svg.Note(x.StartDocument(writer, nullptr, "UTF-8", nullptr));
    svg.Start("svg");
    svg.Attribute("xmlns", "http://www.w3.org/2000/svg");
    svg.Attribute("version", "1.1");
    // The size is in points and the viewBox repeats the same numbers, so one drawing unit is one
    // point: a 792 by 612 page gets "792pt", "612pt" and "0 0 792 612".
    svg.Attribute("width", Number(width) + "pt");
    svg.Attribute("height", Number(height) + "pt");
    svg.Attribute("viewBox", "0 0 " + Number(width) + " " + Number(height));
    svg.Start("title");
    svg.Content(std::string(title));
    svg.End();
    svg.WhiteBox({0, 0}, {width, height});  // a page, not a transparent sheet
    svg.Start("g");
    // Set once on the group and inherited by the texts inside, which give only their size.
    svg.Attribute("font-family", "Times, 'Nimbus Roman', 'Times New Roman', serif");
    draw(svg);
    // Closes the group, and the next call closes the svg element; the drawing must have ended
    // whatever it started.
    svg.End();
    svg.End();
    svg.Note(x.EndDocument(writer));
    // Freeing the writer flushes it too, but says nothing of a failure.
    svg.Note(x.Flush(writer));
    // Read after the flush, so that a failure to deliver the last bytes counts too.
    failed = svg.failed();
  }
  // The writer goes first because it still refers to the buffer, whose contents are read below.
  x.FreeTextWriter(writer);
  if (!failed) {
    // The bytes are copied before the buffer is freed, so the page does not depend on libxml2's
    // memory.
    page.bytes.assign(reinterpret_cast<const char*>(x.BufferContent(buffer)),
                      static_cast<std::size_t>(x.BufferLength(buffer)));
    page.ok = true;
  } else {
    page.error = "the XML writer failed";
  }
  x.BufferFree(buffer);
  return page;
}

}  // namespace dorvak::image
