/*
 * Checks the sixel encoder by drawing its output back into a framebuffer. Each test fills a 640 x
 * 480 frame, encodes it with EncodeSixelPicture and hands the string to Decode, a small sixel
 * reader. The decoded frame must equal the source, and the count kept for each pixel must be
 * exactly one.
 */
#include "platform/sixel_encoder.h"

#include <gtest/gtest.h>

#include <cctype>  // for isdigit
#include <map>     // for map
#include <string>  // for string
#include <vector>  // for vector

#include "platform/framebuffer.h"

namespace {

// Reads a sixel picture back the way a terminal draws it: registers by
// number, "#n" selects, "!n" repeats, "$" returns to the band's start, "-"
// goes to the next band. Register numbers are kept as drawn.
struct Decoded {
  std::map<int, std::string> registers;  // number -> "r;g;b" in percent
  platform::Framebuffer frame;
  // Equal frames can't reveal a colour 0 pixel that was never drawn, nor one drawn twice in the
  // same colour; these counts can.
  std::vector<int> times_set = std::vector<int>(platform::kGraphicsWidth * platform::kGraphicsHeight);
  bool EveryPixelSetOnce() const {
    for (int times : times_set)
      if (times != 1) return false;
    return true;
  }
};

Decoded Decode(const std::string& sixel) {
  Decoded out;
  std::size_t i = sixel.find('q') + 1;
  auto number = [&] {
    int value = 0;
    while (i < sixel.size() && std::isdigit(static_cast<unsigned char>(sixel[i])))
      value = value * 10 + (sixel[i++] - '0');
    return value;
  };
  int colour = 0, x = 0, top = 0;
  while (i < sixel.size() && sixel[i] != '\x1b') {
    const char c = sixel[i];
    if (c == '"') {
      while (i < sixel.size() && sixel[i] != '#') ++i;
    } else if (c == '#') {
      ++i;
      colour = number();
      if (i < sixel.size() && sixel[i] == ';') {
        // At the ';' of "#12;2;100;33;33", i + 3 steps over ";2;", so the register text is
        // "100;33;33". It ends at the next command or data character.
        const std::size_t end = sixel.find_first_of("#!$-?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~", i + 3);
        out.registers[colour] = sixel.substr(i + 3, end - i - 3);
        i = end;
      }
    } else if (c == '$') {
      x = 0, ++i;
    } else if (c == '-') {
      x = 0, top += 6, ++i;
    } else {
      int repeat = 1;
      if (c == '!') {
        ++i;
        repeat = number();
      }
      // A data character is '?' (63) plus six bits, the lowest bit being the top row: '~' is 126,
      // so 63, all six rows set.
      const int bits = sixel[i++] - '?';
      for (int n = 0; n < repeat; ++n, ++x)
        for (int row = 0; row < 6; ++row)
          if (bits & (1 << row)) {
            out.frame.Set(x, top + row, static_cast<std::uint8_t>(colour));
            ++out.times_set[static_cast<std::size_t>((top + row) * platform::kGraphicsWidth + x)];
          }
    }
  }
  return out;
}

TEST(SixelPicture, ShowsEveryPixelInItsPaletteColourWithSixteenRegisters) {
  platform::Framebuffer frame;
  for (int y = 0; y < platform::kGraphicsHeight; ++y)
    for (int x = 0; x < platform::kGraphicsWidth; ++x)
      frame.Set(x, y, static_cast<std::uint8_t>((x / 7 + y / 5 + (x * y) % 3) % 16));
  // Row 479 is 79 * 6 + 5, the bottom row of the 80th band, so a lost last band shows.
  for (int x = 100; x < 600; ++x) frame.Set(x, 479, 12);  // the last band is full height too

  const std::string sixel = platform::EncodeSixelPicture(frame);
  ASSERT_TRUE(sixel.starts_with("\x1bP0;1;0q\"1;1;640;480"));
  ASSERT_TRUE(sixel.ends_with("\x1b\\"));
  const Decoded decoded = Decode(sixel);
  EXPECT_EQ(decoded.registers.size(), 16u);
  EXPECT_EQ(decoded.registers.at(12), "100;33;33") << "light red";
  EXPECT_EQ(decoded.registers.at(14), "100;100;33") << "yellow";
  EXPECT_EQ(decoded.registers.at(15), "100;100;100") << "white";
  EXPECT_TRUE(decoded.frame == frame);
  EXPECT_TRUE(decoded.EveryPixelSetOnce());
}

TEST(SixelPicture, RunsOfOneColourAreSentOnce) {
  platform::Framebuffer black;
  const std::string sixel = platform::EncodeSixelPicture(black);
  // "#0!640~-" is 8 characters for a whole band, so 80 such bands take 640 bytes and leave room
  // for the header and registers.
  EXPECT_LT(sixel.size(), 2000u);
  EXPECT_NE(sixel.find("#0!640~-"), std::string::npos);
  const Decoded decoded = Decode(sixel);
  EXPECT_TRUE(decoded.frame == black);
  EXPECT_TRUE(decoded.EveryPixelSetOnce());
}

}  // namespace
