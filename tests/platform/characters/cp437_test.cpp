/*
 * Checks the code page 437 conversions in both directions: chosen codes against known Unicode
 * characters and UTF-8 bytes, then the whole table for duplicates and a round trip.
 */
#include "platform/characters/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

TEST(Cp437, ShowsThePcGlyphs) {
  const struct {
    // Kept as int so that a failure prints the number; a std::uint8_t would be streamed as a
    // character.
    int code;
    char32_t unicode;
  } cases[] = {
      {0, U' '},         {16, U'\u25BA'},  {17, U'\u25C4'},  {19, U'\u203C'},  {24, U'\u2191'},
      {25, U'\u2193'},   {26, U'\u2192'},  {27, U'\u2190'},  {'A', U'A'},      {127, U'\u2302'},
      {130, U'\u00E9'},  {176, U'\u2591'}, {179, U'\u2502'}, {186, U'\u2551'}, {196, U'\u2500'},
      {201, U'\u2554'},  {205, U'\u2550'}, {217, U'\u2518'}, {219, U'\u2588'}, {224, U'\u03B1'},
      {254, U'\u25A0'},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(c.code)), c.unicode) << c.code;
  // U+2550 needs three UTF-8 bytes, U+00E9 below only two.
  EXPECT_EQ(Cp437ToUtf8(205), "\xe2\x95\x90");
  EXPECT_EQ(Cp437ToUtf8(130), "\xc3\xa9");
}

TEST(Cp437, EveryCodeHasItsOwnCharacterAndTheUpperHalfMapsBack) {
  std::set<char32_t> seen;
  // Starts at 1 because code 0 gives a space, the character code 32 has too.
  for (int code = 1; code < 256; ++code)
    EXPECT_TRUE(seen.insert(Cp437ToUnicode(static_cast<std::uint8_t>(code))).second) << code;
  for (int code = 128; code < 256; ++code)
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(code))), code);
  EXPECT_EQ(UnicodeToCp437(U'\u263A'), std::nullopt);  // glyph of code 1
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);  // no euro on a PC
}

}  // namespace
}  // namespace platform
