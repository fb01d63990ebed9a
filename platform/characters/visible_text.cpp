#include "platform/characters/visible_text.h"

#include <cstdint>  // for uint8_t

namespace platform {
namespace {

void AppendHex(std::string& out, std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xf];
}

std::uint8_t At(std::string_view text, std::size_t i) { return static_cast<std::uint8_t>(text[i]); }

// The length of the well-formed UTF-8 character at i, or 0.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const std::uint8_t lead = At(text, i);
  const std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                             : lead >= 0xe0 && lead <= 0xef ? 3
                             : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                            : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k)
    if ((At(text, i + k) & 0xc0) != 0x80) return 0;
  return length;
}

}  // namespace

std::string VisibleControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t byte = At(text, i);
    if (byte < 0x20 || byte == 0x7f) {
      out += '^';
      out += static_cast<char>(byte ^ 0x40);
      continue;
    }
    if (byte < 0x80) {
      out += text[i];
      continue;
    }
    if (const std::size_t length = Utf8Length(text, i); length > 0) {
      if (byte == 0xc2 && At(text, i + 1) <= 0x9f)
        AppendHex(out, At(text, i + 1));  // U+0080..U+009F, the C1 controls
      else
        out.append(text.substr(i, length));
      i += length - 1;
      continue;
    }
    // A byte outside UTF-8: 0x80..0x9F are the C1 controls of an 8-bit
    // terminal; the rest are characters of such a set.
    if (byte <= 0x9f)
      AppendHex(out, byte);
    else
      out += text[i];
  }
  return out;
}

}  // namespace platform
