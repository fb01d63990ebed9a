#include "report/report_texts.h"

#include <gtest/gtest.h>

#include "report/long_number.h"
#include "tests/report/report_fixtures.h"

namespace dorvak {
namespace {

TEST(DateTimeTextTest, AlignsDayAndHourAndPadsMinutesAndSeconds) {
  struct Case {
    platform::DateTime now;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {{1992, 12, 21, 14, 35, 47, 99}, "21-Dec-1992", "14:35:47"},
      {{1992, 1, 5, 9, 5, 7, 0}, " 5-Jan-1992", " 9:05:07"},
      {{2024, 6, 30, 0, 0, 0, 0}, "30-Jun-2024", " 0:00:00"},
      {{2024, 10, 10, 10, 10, 10, 0}, "10-Oct-2024", "10:10:10"},  // two digits, no padding
      {{2024, 13, 1, 23, 59, 9, 0}, " 1-??" "?-2024", "23:59:09"},  // month out of range
  };
  for (const Case& c : cases) {
    platform::FixedClock clock(c.now);
    EXPECT_EQ(DateText(clock), c.date);
    EXPECT_EQ(TimeText(clock), c.time);
  }
}

TEST(EscapePsTextTest, EscapesAndCutsNeverSplittingAPair) {
  struct Case {
    std::string text;
    std::optional<std::size_t> limit;
    std::string escaped;
  };
  const std::string name38 = "C:\\DORVAK\\" + std::string(27, 'A') + ".";  // 38 characters
  const Case cases[] = {
      {"plain", std::nullopt, "plain"},
      {"a(b)c\\d", std::nullopt, "a\\(b\\)c\\\\d"},
      {std::string(50, 'x'), std::nullopt, std::string(50, 'x')},
      {std::string(50, 'x'), 40, std::string(40, 'x')},
      // 39 characters and a backslash: the pair does not fit, so 39.
      {std::string(39, 'x') + "\\Y", 40, std::string(39, 'x')},
      {std::string(38, 'x') + "\\Y", 40, std::string(38, 'x') + "\\\\"},
      {std::string(39, 'x') + "(", 40, std::string(39, 'x')},
      // Two backslashes become 4 characters: 38 + 2 = 40 fits exactly.
      {name38 + "D", 40, "C:\\\\DORVAK\\\\" + std::string(27, 'A') + "."},
      {"", 40, ""},
      // Control bytes and DEL go as octal escapes; bytes from 128 up as they are.
      {std::string("a\x04" "b\x1b[0m\0\x1f\x7f\x80\xff", 12), std::nullopt,
       "a\\004b\\033[0m\\000\\037\\177\x80\xff"},
      {"\t\r\n", std::nullopt, "\\011\\015\\012"},
      // An escape is four characters and is never cut.
      {std::string(37, 'x') + "\x04", 40, std::string(37, 'x')},
      {std::string(36, 'x') + "\x04" "y", 40, std::string(36, 'x') + "\\004"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapePsText(c.text, c.limit), c.escaped) << c.text;
}

TEST(WriteTitleDefsTest, UpperCasesXlabelInPlaceAndEscapesEveryTitle) {
  GraphSpec spec;
  spec.Title = "Oil (North) \\ gas";
  spec.Subtitle = "";
  spec.Xlabel = "MILLION barrels (mmbo) \xe4";
  report_test::RecordingSink sink;
  EXPECT_EQ(WriteTitleDefs(sink, spec), platform::DosError::kNone);
  EXPECT_EQ(spec.Xlabel, "MILLION BARRELS (MMBO) \xe4");
  const std::vector<std::string> expected = {
      "/Xlabel {(MILLION BARRELS \\(MMBO\\) \xe4)} def ",
      "/Title {(Oil \\(North\\) \\\\ gas)} def ",
      "/Subtitle {()} def ",
  };
  EXPECT_EQ(sink.lines, expected);
}

TEST(WriteTitleDefsTest, StopsAtTheFirstRefusedLine) {
  GraphSpec spec;
  report_test::RecordingSink sink;
  sink.fail_from = 1;
  EXPECT_EQ(WriteTitleDefs(sink, spec), platform::DosError::kDeviceWriteFault);
  EXPECT_EQ(sink.lines.size(), 1u);
  EXPECT_EQ(sink.refused, 1);
}

TEST(LongNumberTest, SeventeenCharactersRoundedToElevenDigits) {
  struct Case {
    double x;
    const char* text;
  };
  const Case cases[] = {
      {0, " 0.0000000000E+00"},
      {-0.0, " 0.0000000000E+00"},
      {1, " 1.0000000000E+00"},
      {0.95, " 9.5000000000E-01"},
      {-12.5, "-1.2500000000E+01"},
      {123.456789012345, " 1.2345678901E+02"},
      {123.4567890156, " 1.2345678902E+02"},  // rounds up in the eleventh digit
      {9.999999999996, " 1.0000000000E+01"},   // the rounding carries into the exponent
      {0.0025, " 2.5000000000E-03"},
      {1e36, " 1.0000000000E+36"},
      // Two exponent digits: a value that would need three is zero.
      {1e-99, " 1.0000000000E-99"},
      {9.99999999996e-100, " 1.0000000000E-99"},  // rounds up into range
      {9.9999999999e-100, " 0.0000000000E+00"},
      {-1e-200, " 0.0000000000E+00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LongNumber(c.x), c.text) << c.x;
    EXPECT_EQ(LongNumber(c.x).size(), 17u);
  }
}

}  // namespace
}  // namespace dorvak
