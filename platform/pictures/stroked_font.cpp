#include "platform/pictures/stroked_font.h"

#include <array>  // for array
#include <cmath>  // for lround

#include "platform/pictures/graphics_draw.h"

namespace platform {
namespace {

// Each glyph is a list of strokes separated by blanks; a stroke is a run of
// points, two digits each: the column (0 to 4, left to right) and the row
// (0 at the top of the capitals, 6 on the baseline, 8 at the bottom of the
// descenders). A stroke of one point is a dot.
struct Glyph {
  int advance;
  std::string_view strokes;
};

constexpr int kBaselineRow = 6;

constexpr std::array<Glyph, 95> kGlyphs{{
    {6, ""},                                         // space
    {3, "1014 1616"},                                // !
    {6, "1011 3031"},                                // "
    {6, "1016 3036 0242 0444"},                      // #
    {6, "4111021333443505 2026"},                    // $
    {6, "0541 0010110100 3545464635"},               // %
    {6, "4612112031320405162644"},                   // &
    {5, "2022"},                                     // '
    {5, "20111526"},                                 // (
    {5, "10212516"},                                 // )
    {6, "2125 0244 0442"},                           // *
    {6, "2125 0343"},                                // +
    {5, "252617"},                                   // ,
    {6, "0343"},                                     // -
    {5, "2526"},                                     // .
    {6, "0640"},                                     // /
    {6, "103041453616050110 1432"},                  // 0
    {6, "112026 1636"},                              // 1
    {6, "01103041420646"},                           // 2
    {6, "01103041423323 334445361605"},              // 3
    {6, "36300444"},                                 // 4
    {6, "400002324345361605"},                       // 5
    {6, "30100105163645443303"},                     // 6
    {6, "00404116"},                                 // 7
    {6, "13020110304142331304051636454433"},         // 8
    {6, "43130201103041453616"},                     // 9
    {5, "2223 2526"},                                // :
    {5, "2223 252617"},                              // ;
    {6, "400346"},                                   // <
    {6, "0242 0444"},                                // =
    {6, "004306"},                                   // >
    {6, "01103041422324 2526"},                      // ?
    {6, "34141232344441301001051646"},               // @
    {6, "0602204246 0444"},                          // A
    {6, "06003041423303 3344453606"},                // B
    {6, "4130100105163645"},                         // C
    {6, "00304145360600"},                           // D
    {6, "40000646 0333"},                            // E
    {6, "400006 0333"},                              // F
    {6, "41301001051636454323"},                     // G
    {6, "0006 4046 0343"},                           // H
    {5, "1030 2026 1636"},                           // I
    {6, "1040 3035261605"},                          // J
    {6, "0006 4004 1346"},                           // K
    {6, "000646"},                                   // L
    {6, "0600234046"},                               // M
    {6, "06004640"},                                 // N
    {6, "103041453616050110"},                       // O
    {6, "06003041423303"},                           // P
    {6, "103041453616050110 2446"},                  // Q
    {6, "06003041423303 2346"},                      // R
    {6, "413010010213334445361605"},                 // S
    {6, "0040 2026"},                                // T
    {6, "000516364540"},                             // U
    {6, "0003264340"},                               // V
    {6, "0006234640"},                               // W
    {6, "0046 4006"},                                // X
    {6, "002340 2326"},                              // Y
    {6, "00400646"},                                 // Z
    {5, "20101626"},                                 // [
    {6, "0046"},                                     // backslash
    {5, "10202616"},                                 // ]
    {6, "022042"},                                   // ^
    {6, "0747"},                                     // _
    {5, "1021"},                                     // `
    {6, "12324346 441405163645"},                    // a
    {6, "00063645433202"},                           // b
    {6, "421203051646"},                             // c
    {6, "40461605031242"},                           // d
    {6, "040443321203051646"},                       // e
    {6, "30201116 0333"},                            // f
    {6, "4247381807 421203041545"},                  // g
    {6, "0006 0312324346"},                          // h
    {5, "2226 20"},                                  // i
    {5, "22271807 20"},                              // j
    {6, "0006 4204 2346"},                           // k
    {5, "202536"},                                   // l
    {6, "0602 03122326 23324346"},                   // m
    {6, "0206 0312324346"},                          // n
    {6, "123243453616050312"},                       // o
    {6, "0208 023243443505"},                        // p
    {6, "4248 421203041545"},                        // q
    {6, "0206 042242"},                              // r
    {6, "4212031434453606"},                         // s
    {6, "10152636 0232"},                            // t
    {6, "0205163645 4246"},                          // u
    {6, "022642"},                                   // v
    {6, "0216243642"},                               // w
    {6, "0246 4206"},                                // x
    {6, "02041545 42473808"},                        // y
    {6, "02420646"},                                 // z
    {5, "20111203141526"},                           // {
    {5, "2026"},                                     // |
    {5, "10212233242516"},                           // }
    {6, "03123443"},                                 // ~
}};

const Glyph& GlyphOf(char ch) {
  const int code = static_cast<unsigned char>(ch);
  return kGlyphs[(code >= 32 && code <= 126) ? code - 32 : 0];
}

// Where a point of the text lands: `along` pixels from the text's start in
// its direction, `up` pixels above its baseline.
struct Placement {
  double origin_x, origin_y;  // start of the baseline
  TextDirection direction;
  Point At(double along, double up) const {
    if (direction == TextDirection::kHorizontal) {
      return {static_cast<int>(std::lround(origin_x + along)),
              static_cast<int>(std::lround(origin_y - up))};
    }
    return {static_cast<int>(std::lround(origin_x - up)),
            static_cast<int>(std::lround(origin_y - along))};
  }
};

Placement Place(int x, int y, double length, const TextStyle& style) {
  const double cap = kFontCapHeight * style.height_factor;
  if (style.direction == TextDirection::kHorizontal) {
    double ox = x;
    if (style.horizontal == HorizontalJustify::kCentre) ox -= length / 2;
    if (style.horizontal == HorizontalJustify::kRight) ox -= length;
    double oy = y;
    if (style.vertical == VerticalJustify::kCentre) oy += cap / 2;
    if (style.vertical == VerticalJustify::kTop) oy += cap;
    return {ox, oy, style.direction};
  }
  // Upward: the baseline is the text's right edge, the capitals' tops its
  // left edge, and the text starts at its bottom.
  double ox = x;
  if (style.horizontal == HorizontalJustify::kLeft) ox += cap;
  if (style.horizontal == HorizontalJustify::kCentre) ox += cap / 2;
  double oy = y;
  if (style.vertical == VerticalJustify::kCentre) oy += length / 2;
  if (style.vertical == VerticalJustify::kTop) oy += length;
  return {ox, oy, style.direction};
}

}  // namespace

int CharacterAdvance(char ch) { return GlyphOf(ch).advance; }

double TextLength(std::string_view text, double width_factor) {
  int units = 0;
  for (char ch : text) units += CharacterAdvance(ch);
  return units * width_factor;
}

void DrawText(Framebuffer& frame, int x, int y, std::string_view text, const TextStyle& style,
              std::uint8_t colour) {
  const Placement place = Place(x, y, TextLength(text, style.width_factor), style);
  const Pen pen{colour, LineStyle::kSolid, LineWidth::kNormal};
  double pen_along = 0;
  for (char ch : text) {
    const Glyph& glyph = GlyphOf(ch);
    std::string_view rest = glyph.strokes;
    while (!rest.empty()) {
      const std::size_t blank = rest.find(' ');
      const std::string_view stroke = rest.substr(0, blank);
      rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
      // The first point is drawn on its own too, so a one-point stroke is a dot.
      Point previous{};
      for (std::size_t i = 0; i + 1 < stroke.size(); i += 2) {
        const int column = stroke[i] - '0';
        const int row = stroke[i + 1] - '0';
        const Point here = place.At(pen_along + column * style.width_factor,
                                    (kBaselineRow - row) * style.height_factor);
        DrawLine(frame, i == 0 ? here : previous, here, pen);
        previous = here;
      }
    }
    pen_along += glyph.advance * style.width_factor;
  }
}

}  // namespace platform
