#include "platform/terminal/terminal_charset.h"

#include "platform/characters/cp437.h"
#include "platform/characters/locale_charset.h"

namespace platform {
namespace {

// A character's VT100 line-drawing equivalent (0 for none) and its ASCII
// stand-in. Double lines become single ones there; the stand-ins keep the
// picture readable: lines as "-", "=" and "|", corners and crossings as "+".
struct StandIn {
  char32_t character;
  char line_drawing;
  char ascii;
};

// The box pieces by the arms they have: up, down, left, right.
char LineDrawingForArms(bool up, bool down, bool left, bool right) {
  const int arms = (up ? 8 : 0) | (down ? 4 : 0) | (left ? 2 : 0) | (right ? 1 : 0);
  switch (arms) {
    case 12: return 'x';  // vertical
    case 3: return 'q';   // horizontal
    case 5: return 'l';   // down and right
    case 6: return 'k';   // down and left
    case 9: return 'm';   // up and right
    case 10: return 'j';  // up and left
    case 13: return 't';
    case 14: return 'u';
    case 11: return 'v';
    case 7: return 'w';
    case 15: return 'n';
    default: return 0;
  }
}

// Box drawing (U+2500-U+256C, as code page 437 has them): its arms and
// whether the horizontal arms are double.
bool BoxArms(char32_t c, bool* up, bool* down, bool* left, bool* right, bool* double_across) {
  struct Box {
    char32_t c;
    const char* arms;  // letters u, d, l, r; "=" for double horizontal arms
  };
  static constexpr Box kBoxes[] = {
      {U'\u2500', "lr"},   {U'\u2502', "ud"},   {U'\u250C', "dr"},   {U'\u2510', "dl"},
      {U'\u2514', "ur"},   {U'\u2518', "ul"},   {U'\u251C', "udr"},  {U'\u2524', "udl"},
      {U'\u252C', "dlr"},  {U'\u2534', "ulr"},  {U'\u253C', "udlr"}, {U'\u2550', "lr="},
      {U'\u2551', "ud"},   {U'\u2552', "dr="},  {U'\u2553', "dr"},   {U'\u2554', "dr="},
      {U'\u2555', "dl="},  {U'\u2556', "dl"},   {U'\u2557', "dl="},  {U'\u2558', "ur="},
      {U'\u2559', "ur"},   {U'\u255A', "ur="},  {U'\u255B', "ul="},  {U'\u255C', "ul"},
      {U'\u255D', "ul="},  {U'\u255E', "udr="}, {U'\u255F', "udr"},  {U'\u2560', "udr="},
      {U'\u2561', "udl="}, {U'\u2562', "udl"},  {U'\u2563', "udl="}, {U'\u2564', "dlr="},
      {U'\u2565', "dlr"},  {U'\u2566', "dlr="}, {U'\u2567', "ulr="}, {U'\u2568', "ulr"},
      {U'\u2569', "ulr="}, {U'\u256A', "udlr="}, {U'\u256B', "udlr"}, {U'\u256C', "udlr="},
  };
  for (const Box& box : kBoxes) {
    if (box.c != c) continue;
    const std::string_view arms = box.arms;
    *up = arms.find('u') != std::string_view::npos;
    *down = arms.find('d') != std::string_view::npos;
    *left = arms.find('l') != std::string_view::npos;
    *right = arms.find('r') != std::string_view::npos;
    *double_across = arms.find('=') != std::string_view::npos;
    return true;
  }
  return false;
}

// Shades, blocks, arrows, triangles and the few symbols the line-drawing set
// also has.
constexpr StandIn kStandIns[] = {
    {U'\u2591', 'a', '#'}, {U'\u2592', 'a', '#'}, {U'\u2593', 'a', '#'}, {U'\u2588', '0', '#'},
    {U'\u2584', 0, '#'},   {U'\u258C', 0, '#'},   {U'\u2590', 0, '#'},   {U'\u2580', 0, '#'},
    {U'\u25A0', 0, '#'},   {U'\u2191', '-', '^'}, {U'\u2193', '.', 'v'}, {U'\u2192', '+', '>'},
    {U'\u2190', ',', '<'}, {U'\u2195', 0, '|'},   {U'\u2194', 0, '-'},   {U'\u21A8', 0, '|'},
    {U'\u25B2', 0, '^'},   {U'\u25BC', 0, 'v'},   {U'\u25BA', 0, '>'},   {U'\u25C4', 0, '<'},
    {U'\u00B0', 'f', 'o'}, {U'\u00B1', 'g', '+'}, {U'\u2264', 'y', '<'}, {U'\u2265', 'z', '>'},
    {U'\u03C0', '{', 'n'}, {U'\u00A3', '}', 'L'}, {U'\u00B7', '~', '.'}, {U'\u2219', '~', '.'},
    {U'\u2022', '~', '*'}, {U'\u00A0', 0, ' '},   {U'\u2302', 0, '^'},
};

// The terminal's own character for a VT100 line-drawing one, or 0.
char MappedLineDrawing(std::string_view map, char vt100) {
  for (std::size_t i = 0; i + 1 < map.size(); i += 2)
    if (map[i] == vt100) return map[i + 1];
  return 0;
}

}  // namespace

TerminalCharset::TerminalCharset() {
  for (int ch = 0; ch < 256; ++ch)
    glyphs_[static_cast<std::size_t>(ch)].bytes = Cp437ToUtf8(static_cast<std::uint8_t>(ch));
}

TerminalCharset::TerminalCharset(const LocaleCharset& charset, std::string_view line_drawing_map)
    : TerminalCharset() {
  utf8_ = charset.IsUtf8();
  if (utf8_) return;
  for (int ch = 0; ch < 256; ++ch) {
    Glyph& glyph = glyphs_[static_cast<std::size_t>(ch)];
    const char32_t c = Cp437ToUnicode(static_cast<std::uint8_t>(ch));
    // The set's own character when it has one of one byte (one cell).
    if (const auto own = charset.Encode(c); own && own->size() == 1) {
      glyph.bytes = *own;
      continue;
    }
    char vt100 = 0, ascii = '?';
    bool up, down, left, right, double_across;
    if (BoxArms(c, &up, &down, &left, &right, &double_across)) {
      vt100 = LineDrawingForArms(up, down, left, right);
      ascii = (up || down) && (left || right) ? '+' : (up || down) ? '|' : double_across ? '=' : '-';
    } else {
      for (const StandIn& s : kStandIns)
        if (s.character == c) {
          vt100 = s.line_drawing;
          ascii = s.ascii;
        }
    }
    const char mapped = vt100 != 0 ? MappedLineDrawing(line_drawing_map, vt100) : 0;
    if (mapped != 0) {
      glyph.bytes = std::string(1, mapped);
      glyph.line_drawing = true;
    } else {
      glyph.bytes = std::string(1, ascii);
    }
  }
}

}  // namespace platform
