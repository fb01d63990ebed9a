#include "platform/terminal/terminal_colours.h"

#include <array>  // for array

namespace platform {
namespace {

// The PC colours as the VGA shows them.
constexpr std::array<std::array<int, 3>, 16> kVgaPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};
// PC colour order (blue = 1) to the terminal's ANSI order (red = 1).
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::string ColourParameter(std::uint8_t colour, bool background, bool true_colour) {
  if (true_colour) {
    const auto& rgb = kVgaPalette[colour & 15];
    return std::string(background ? "48;2;" : "38;2;") + std::to_string(rgb[0]) + ';' +
           std::to_string(rgb[1]) + ';' + std::to_string(rgb[2]);
  }
  const int ansi = kAnsiOfPc[colour & 7];
  if (background) return std::to_string(40 + ansi);
  return std::to_string((colour & 8 ? 90 : 30) + ansi);
}

}  // namespace platform
