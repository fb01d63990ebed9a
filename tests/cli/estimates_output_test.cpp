// The texts of csv and json fields: every control byte, DEL included, kept
// from acting on a reader, and code page 437 turned into UTF-8.
#include "cli/estimates_output.h"

#include <gtest/gtest.h>

#include <string>       // for string
#include <string_view>  // for string_view

namespace {

using namespace std::string_view_literals;

TEST(CsvField, QuotesEveryFieldThatHoldsAControlByteOrASeparator) {
  struct Case {
    std::string_view text, field;
  };
  const Case cases[] = {
      {"C:\\WORK\\TEST1.DAT", "C:\\WORK\\TEST1.DAT"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"x\"", "\"say \"\"x\"\"\""},
      {"line\nend", "\"line\nend\""},
      {"cr\rend", "\"cr\rend\""},
      {"del\x7f" "end", "\"del\x7f" "end\""},
      {"esc\x1b[2J", "\"esc\x1b[2J\""},
      {"nul\0end"sv, "\"nul\0end\""sv},
      {"tab\tend", "\"tab\tend\""},
      {"tilde~ and caf\xc3\xa9", "tilde~ and caf\xc3\xa9"},  // 0x7e and UTF-8 stay bare
  };
  for (const Case& c : cases) EXPECT_EQ(dorvak::cli::CsvField(c.text), c.field) << c.text;
}

TEST(JsonString, EscapesEveryControlByteAndDel) {
  struct Case {
    std::string_view cp437, json;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"q\"b\\", "\"q\\\"b\\\\\""},
      {"\x1f\x20", "\"\\u001f \""},
      {"del\x7f", "\"del\\u007f\""},
      {"tilde~", "\"tilde~\""},
      {"nul\0"sv, "\"nul\\u0000\""},
      {"\x82t\xe9", "\"\xc3\xa9t\xce\x98\""},  // code page 437's letters in UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(dorvak::cli::JsonString(c.cp437), c.json) << c.cp437;
  // Host paths are UTF-8 already: only their control bytes change.
  EXPECT_EQ(dorvak::cli::JsonStringOfUtf8("caf\xc3\xa9\x7f\n"), "\"caf\xc3\xa9\\u007f\\u000a\"");
}

}  // namespace
