#include "platform/pictures/sixel_encoder.h"

#include <gtest/gtest.h>

#include <cctype>  // for isdigit
#include <cstdint>  // for uint8_t
#include <map>     // for map
#include <string>  // for string
#include <vector>  // for vector

#include "platform/pictures/framebuffer.h"
#include "platform/pictures/palette_image.h"

namespace {

// Reads a sixel picture back the way a terminal draws it: registers by
// number, "#n" selects, "!n" repeats, "$" returns to the band's start, "-"
// goes to the next band. Register numbers are kept as drawn; the size comes
// from the raster attributes, and pixels set outside it are counted.
struct Decoded {
  std::map<int, std::string> registers;  // number -> "r;g;b" in percent
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<int> times_set;
  int set_outside = 0;
  bool EveryPixelSetOnce() const {
    for (int times : times_set)
      if (times != 1) return false;
    return set_outside == 0;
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
      ++i;
      int attributes[4] = {};
      for (int& a : attributes) {
        a = number();
        if (i < sixel.size() && sixel[i] == ';') ++i;
      }
      out.width = attributes[2];
      out.height = attributes[3];
      const auto cells = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
      out.pixels.assign(cells, 0);
      out.times_set.assign(cells, 0);
    } else if (c == '#') {
      ++i;
      colour = number();
      if (i < sixel.size() && sixel[i] == ';') {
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
      const int bits = sixel[i++] - '?';
      for (int n = 0; n < repeat; ++n, ++x)
        for (int row = 0; row < 6; ++row) {
          if (!(bits & (1 << row))) continue;
          if (x >= out.width || top + row >= out.height) {
            ++out.set_outside;
            continue;
          }
          const auto at = static_cast<std::size_t>((top + row) * out.width + x);
          out.pixels[at] = static_cast<std::uint8_t>(colour);
          ++out.times_set[at];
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
  for (int x = 100; x < 600; ++x) frame.Set(x, 479, 12);  // the last band is full height too

  const std::string sixel = platform::EncodeSixelPicture(frame);
  ASSERT_TRUE(sixel.starts_with("\x1bP0;1;0q\"1;1;640;480"));
  ASSERT_TRUE(sixel.ends_with("\x1b\\"));
  const Decoded decoded = Decode(sixel);
  EXPECT_EQ(decoded.registers.size(), 16u);
  EXPECT_EQ(decoded.registers.at(12), "100;33;33") << "light red";
  EXPECT_EQ(decoded.registers.at(14), "100;100;33") << "yellow";
  EXPECT_EQ(decoded.registers.at(15), "100;100;100") << "white";
  EXPECT_TRUE(decoded.pixels == platform::WholeFrame(frame).pixels);
  EXPECT_TRUE(decoded.EveryPixelSetOnce());
}

TEST(SixelPicture, RunsOfOneColourAreSentOnce) {
  platform::Framebuffer black;
  const std::string sixel = platform::EncodeSixelPicture(black);
  EXPECT_LT(sixel.size(), 2000u);
  EXPECT_NE(sixel.find("#0!640~-"), std::string::npos);
  const Decoded decoded = Decode(sixel);
  EXPECT_TRUE(decoded.pixels == platform::WholeFrame(black).pixels);
  EXPECT_TRUE(decoded.EveryPixelSetOnce());
}

// Fitted pictures are neither 640 wide nor a whole number of six-pixel
// bands tall: the last band is cut short and must set only its own rows.
TEST(SixelPicture, PicturesOfAnySizeShowEveryPixelOnce) {
  const struct {
    int width, height;
  } sizes[] = {{436, 327}, {538, 403}, {100, 1}, {7, 11}, {1, 6}, {318, 238}};
  for (const auto [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    platform::PaletteImage picture{width, height, {}};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        picture.pixels.push_back(static_cast<std::uint8_t>((x / 3 + y * 5 + (x * y) % 7) % 16));
    // The picture's last row in its own colour, so a lost or shifted last
    // band shows.
    for (int x = 0; x < width; ++x)
      picture.pixels[static_cast<std::size_t>((height - 1) * width + x)] = 13;
    const std::string sixel = platform::EncodeSixelPicture(picture);
    const Decoded decoded = Decode(sixel);
    EXPECT_EQ(decoded.width, width);
    EXPECT_EQ(decoded.height, height);
    EXPECT_TRUE(decoded.pixels == picture.pixels);
    EXPECT_TRUE(decoded.EveryPixelSetOnce()) << decoded.set_outside << " set outside";
  }
}

}  // namespace
