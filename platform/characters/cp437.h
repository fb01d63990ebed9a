// Code page 437, the PC's character set, and its Unicode equivalents: the
// terminal shows the console's bytes as these characters, and characters
// typed on a Unicode keyboard come back as PC codes where the PC has them.
#pragma once

#include <cstdint>      // for uint8_t
#include <optional>     // for optional
#include <string>       // for string
#include <string_view>  // for string_view

namespace platform {

// The character the PC shows for a byte. The control range shows its glyphs
// (16 is a right-pointing triangle, 24 an upward arrow); 0 shows as a blank.
char32_t Cp437ToUnicode(std::uint8_t ch);
// The same character in UTF-8.
std::string_view Cp437ToUtf8(std::uint8_t ch);
// Any Unicode character in UTF-8.
std::string EncodeUtf8(char32_t code_point);
// The PC code of a typed character: ASCII as itself, the characters of codes
// 128-255 as their code; nothing for a character the PC does not have. The
// glyphs of the control range never map back, so typing one cannot send a
// control code.
std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point);

}  // namespace platform
