// How each code page 437 character reaches a terminal, one cell each: in
// UTF-8; or, for a terminal in another character set, as that set's own
// character, else through the VT100 line-drawing set, else as a plain ASCII
// stand-in.
#pragma once

#include <array>        // for array
#include <cstdint>      // for uint8_t
#include <string>       // for string
#include <string_view>  // for string_view

namespace platform {

class LocaleCharset;

struct Glyph {
  std::string bytes;          // what the terminal is sent for the character
  bool line_drawing = false;  // sent while the line-drawing set is selected
};

class TerminalCharset {
 public:
  // UTF-8, as the terminal's character set.
  TerminalCharset();
  // The locale's character set; `line_drawing_map` holds the pairs of VT100
  // line-drawing characters and the terminal's own (terminfo acsc), empty
  // when the terminal has no line-drawing set.
  TerminalCharset(const LocaleCharset& charset, std::string_view line_drawing_map);

  const Glyph& Of(std::uint8_t ch) const { return glyphs_[ch]; }
  bool IsUtf8() const { return utf8_; }

 private:
  std::array<Glyph, 256> glyphs_;
  bool utf8_ = true;
};

}  // namespace platform
