#include "platform/characters/visible_text.h"

#include <gtest/gtest.h>

namespace {

TEST(VisibleControls, ShowsEveryControlByteAndKeepsCharacters) {
  struct Case {
    std::string_view text, shown;
  };
  const Case cases[] = {
      {"plain text", "plain text"},
      {"a\x1b]2;pwned\x07z", "a^[]2;pwned^Gz"},
      {"\x1b[2J\r\n\t\x7f", "^[[2J^M^J^I^?"},
      {std::string_view("nul\0end", 7), "nul^@end"},
      // Letters of every length of UTF-8 stay.
      {"caf\xc3\xa9 \xd0\x94 \xe6\x96\x87 \xf0\x9f\x98\x80",
       "caf\xc3\xa9 \xd0\x94 \xe6\x96\x87 \xf0\x9f\x98\x80"},
      {"c1 \xc2\x9b" "31m", "c1 \\x9b31m"},           // CSI as UTF-8
      {"\xc2\x9f \xc2\xa0|", "\\x9f \xc2\xa0|"},         // the last C1 shown, NBSP kept
      {"\xc2\x80\x7e", "\\x80~"},                       // the first C1; ~ is no control
      {"lone \x9b" "31m \x85", "lone \\x9b31m \\x85"},  // CSI and NEL as bytes
      // The ends of the control ranges, and the first characters after them.
      {"\x1f \x7e \xc2\x80 \xc2\x9f \xc2\xa0", "^_ ~ \\x80 \\x9f \xc2\xa0"},
      {"\x80 \x9f \xa0", "\\x80 \\x9f \xa0"},
      {"latin \xe9t\xe9", "latin \xe9t\xe9"},           // Latin-1 letters stay
      {"cut \xe6\x96", "cut \xe6\\x96"},                // a broken character
  };
  for (const Case& c : cases) EXPECT_EQ(platform::VisibleControls(c.text), c.shown) << c.text;
}

}  // namespace
