// The terminal's character set from the locale, and host names in code
// page 437.
#include "platform/terminal/terminal_charset.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos/host_names.h"
#include "platform/characters/locale_charset.h"
#include "platform/terminal/terminal_capabilities.h"

namespace platform {
namespace {

const LocaleCharset kUtf8("UTF-8");
const LocaleCharset kLatin1("ISO-8859-1");
const LocaleCharset kAscii("ANSI_X3.4-1968");

TEST(TerminalCharset, EveryCharacterIsOneCellOutsideUtf8) {
  const std::string xterm_map = TerminalCapabilities::Xterm().line_drawing_map;
  for (const std::string& map : {xterm_map, std::string()}) {
    SCOPED_TRACE(map.empty() ? "no line drawing" : "line drawing");
    const TerminalCharset ascii(kAscii, map);
    for (int ch = 0; ch < 256; ++ch) {
      const Glyph& glyph = ascii.Of(static_cast<std::uint8_t>(ch));
      ASSERT_EQ(glyph.bytes.size(), 1u) << ch;
      ASSERT_LT(static_cast<unsigned char>(glyph.bytes[0]), 0x80u) << ch;
      ASSERT_GE(static_cast<unsigned char>(glyph.bytes[0]), 0x20u) << ch;
      if (ch >= 0x20 && ch < 0x7f) {
        ASSERT_EQ(glyph.bytes, std::string(1, static_cast<char>(ch)));
      }
    }
  }
}

TEST(TerminalCharset, BoxesArrowsAndLettersByTheTerminalsMeans) {
  const std::string map = TerminalCapabilities::Xterm().line_drawing_map;
  struct Case {
    std::uint8_t ch;
    const LocaleCharset& charset;
    std::string line_drawing_map;
    std::string bytes;
    bool line_drawing;
  };
  const Case cases[] = {
      {0xCD, kAscii, map, "q", true},       // double horizontal line
      {0xC9, kAscii, map, "l", true},       // double corner down and right
      {0xB3, kLatin1, map, "x", true},      // vertical line
      {0xD9, kAscii, map, "j", true},       // corner up and left
      {0x18, kAscii, map, "^", false},      // xterm has no arrows in its set
      {0x18, kAscii, "-A", "A", true},      // a terminal that has them
      {0xCD, kAscii, "", "=", false},       // stand-ins without line drawing
      {0xC4, kAscii, "", "-", false},
      {0xB3, kAscii, "", "|", false},
      {0xBF, kAscii, "", "+", false},
      {0x18, kAscii, "", "^", false},
      {0xDB, kAscii, "", "#", false},
      {0x99, kLatin1, map, "\xD6", false},  // the locale's own letter
      {0x99, kAscii, map, "?", false},
      {0xCD, kUtf8, map, "\u2550", false},  // UTF-8 as it always was
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ch));
    const Glyph& glyph = TerminalCharset(c.charset, c.line_drawing_map).Of(c.ch);
    EXPECT_EQ(glyph.bytes, c.bytes);
    EXPECT_EQ(glyph.line_drawing, c.line_drawing);
  }
}

TEST(HostNames, LocaleNamesBecomeCodePage437AndBack) {
  struct Case {
    const LocaleCharset& charset;
    std::string host;
    std::string dos;
  };
  const Case cases[] = {
      {kUtf8, "Nordsee \xC3\x96l", "Nordsee \x99l"},
      {kLatin1, "Nordsee \xD6l", "Nordsee \x99l"},
      {kUtf8, "caf\xC3\xA9", "caf\x82"},
      {kUtf8, "plain", "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(HostNameToCp437(c.host, c.charset), c.dos);
    EXPECT_EQ(Cp437ToHostName(c.dos, c.charset), c.host);
  }
  // What code page 437 lacks, and bytes that are no character of the set.
  EXPECT_EQ(HostNameToCp437("\xE2\x82\xAC 5", kUtf8), "? 5");  // the euro sign
  EXPECT_EQ(HostNameToCp437("a\xFF" "b", kUtf8), "a?b");
  EXPECT_EQ(HostNameToCp437("\xC3\x96l", kAscii), "??l");
  // A letter the locale lacks keeps its byte rather than becoming "?".
  EXPECT_EQ(Cp437ToHostName("\x99l", kAscii), "\x99l");
}

}  // namespace
}  // namespace platform
