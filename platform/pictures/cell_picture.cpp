/*
 * Turns a picture row into UTF-8 text by encoding its cells' characters from left to right; their
 * colours are not carried over.
 */
#include "platform/pictures/cell_picture.h"

namespace platform {

void AppendUtf8(std::string& out, char32_t ch) {
  const auto c = static_cast<std::uint32_t>(ch);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // The three bytes carry 4, 6 and 6 bits: U+2588 becomes E2 96 88.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string CellPicture::RowText(int row) const {
  std::string out;
  // At clips, so a row outside the picture still gives one blank per column.
  for (int column = 1; column <= size_.columns; ++column) AppendUtf8(out, At(column, row).ch);
  return out;
}

}  // namespace platform
