#include "platform/pictures/sixel_encoder.h"

#include <array>    // for array
#include <cstdint>  // for uint8_t
#include <string>   // for to_string
#include <vector>   // for vector

namespace platform {
namespace {

constexpr int kBandHeight = 6;  // a sixel is one column of six pixels

// Sixel colour registers are given in percent of full intensity.
int Percent(std::uint8_t value) { return (value * 100 + 127) / 255; }

// A run of equal sixels, with the repeat introducer where it saves bytes.
void AppendRun(std::string& out, char sixel, int count) {
  if (count > 3) {
    out += '!';
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

}  // namespace

std::string EncodeSixelPicture(const Framebuffer& frame) { return EncodeSixelPicture(WholeFrame(frame)); }

std::string EncodeSixelPicture(const PaletteImage& frame) {
  const int width = frame.width, height = frame.height;
  // P2 = 1: pixels that no colour sets keep what is beneath; every pixel is
  // set below, black included.
  std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(width) + ";" +
                    std::to_string(height);
  const auto& palette = VgaPalette();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    out += "#" + std::to_string(i) + ";2;" + std::to_string(Percent(palette[i].r)) + ";" +
           std::to_string(Percent(palette[i].g)) + ";" + std::to_string(Percent(palette[i].b));
  }

  std::vector<std::uint8_t> bits(static_cast<std::size_t>(width));
  for (int top = 0; top < height; top += kBandHeight) {
    std::array<bool, 16> present{};
    for (int y = top; y < top + kBandHeight && y < height; ++y)
      for (int x = 0; x < width; ++x) present[frame.At(x, y)] = true;

    bool first_colour = true;
    for (std::uint8_t colour = 0; colour < 16; ++colour) {
      if (!present[colour]) continue;
      for (int x = 0; x < width; ++x) {
        std::uint8_t sixel = 0;
        for (int row = 0; row < kBandHeight && top + row < height; ++row)
          if (frame.At(x, top + row) == colour) sixel = static_cast<std::uint8_t>(sixel | (1 << row));
        bits[static_cast<std::size_t>(x)] = sixel;
      }
      if (!first_colour) out += '$';  // back to the start of the band
      first_colour = false;
      out += "#" + std::to_string(colour);
      // Trailing empty sixels need not be sent.
      int end = width;
      while (end > 0 && bits[static_cast<std::size_t>(end - 1)] == 0) --end;
      for (int x = 0; x < end;) {
        int run = 1;
        while (x + run < end && bits[static_cast<std::size_t>(x + run)] == bits[static_cast<std::size_t>(x)]) ++run;
        AppendRun(out, static_cast<char>('?' + bits[static_cast<std::size_t>(x)]), run);
        x += run;
      }
    }
    out += '-';  // next band
  }
  out += "\x1b\\";
  return out;
}

}  // namespace platform
