/*
 * Checks the rule that decides which texts count as numbers, and a helper that strips outer
 * spaces. Each row gives a text, whether it is a number and its value; the suite runs the one
 * parameterized test over the rows and names each run after its text. Spaces in front of a number
 * are accepted, spaces behind it or a tab in front are not.
 */
#include "model/parse_number.h"

#include <gtest/gtest.h>

#include <string>  // for string

#include "tests/support/test_names.h"

namespace dorvak {
namespace {

struct NumberCase {
  std::string text;
  bool is_number;
  // 0 whenever is_number is false; "." is a number worth 0, so the value alone cannot tell a
  // refusal.
  double value;
};

class ParseNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ParseNumberTest, ReadsTextByTheOneRule) {
  const NumberCase& c = GetParam();
  const ParsedNumber parsed = ParseNumber(c.text);
  EXPECT_EQ(parsed.is_number, c.is_number) << '\'' << c.text << '\'';
  EXPECT_DOUBLE_EQ(parsed.value, c.value) << '\'' << c.text << '\'';
}

// The limits on exponent and value are separate. 1000E36 has a permitted exponent but is 1e39,
// past the largest value, and is refused; 0.00001E-63 is accepted as 1e-68, since only the
// exponent as written is held to -63.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseNumberTest,
    ::testing::Values(
        // Numbers.
        NumberCase{"12", true, 12}, NumberCase{"12.", true, 12}, NumberCase{".5", true, 0.5},
        NumberCase{"-3", true, -3}, NumberCase{"2.5E-3", true, 0.0025}, NumberCase{"1e5", true, 1e5},
        NumberCase{"+7", true, 7}, NumberCase{"   0.5", true, 0.5}, NumberCase{".", true, 0},
        NumberCase{"-.25e+1", true, -2.5}, NumberCase{"1.2345E+01", true, 12.345},
        NumberCase{"007", true, 7}, NumberCase{"1E-063", true, 1e-63},
        // Not numbers: the value is 0.
        NumberCase{"", false, 0}, NumberCase{"1,5", false, 0}, NumberCase{"1.5 ", false, 0},
        NumberCase{"E5", false, 0}, NumberCase{"1E", false, 0}, NumberCase{"1E+", false, 0},
        NumberCase{"+", false, 0}, NumberCase{"-", false, 0}, NumberCase{"   ", false, 0},
        NumberCase{"\t1", false, 0}, NumberCase{"1.2.3", false, 0}, NumberCase{"0x10", false, 0},
        NumberCase{"1e5x", false, 0}, NumberCase{"--1", false, 0}, NumberCase{"1 e5", false, 0},
        // The exponent as written must lie within -63..63.
        NumberCase{"0.000000000000000000000000001E63", true, 1e36}, NumberCase{"1E-63", true, 1e-63},
        NumberCase{"1E64", false, 0}, NumberCase{"1E-64", false, 0},
        NumberCase{"0.001E64", false, 0}, NumberCase{"1E99999999999999999999", false, 0},
        // The value must lie within the real range.
        NumberCase{"1.7e38", true, 1.7e38}, NumberCase{"-1.7e38", true, -1.7e38},
        NumberCase{"1.8e38", false, 0}, NumberCase{"-1.8e38", false, 0},
        NumberCase{"1.70141183460314E38", true, 1.70141183460314e38},
        NumberCase{"1.7014118346032E38", false, 0},
        NumberCase{"1000E36", false, 0}, NumberCase{"0.00001E-63", true, 1e-68},
        NumberCase{std::string(400, '9'), false, 0},
        NumberCase{"0." + std::string(400, '0') + "1", true, 0}),
    [](const ::testing::TestParamInfo<NumberCase>& case_info) {
      // Test names must be unique and hold only letters, digits and underscores, so the text is
      // spelt out and no two rows may share one.
      return (case_info.param.is_number ? "Number_" : "NotANumber_") +
             testing_support::SpeltOut(case_info.param.text);
    });

TEST(TrimBlanksTest, RemovesOnlyOuterBlanks) {
  EXPECT_EQ(TrimBlanks("   0.5   "), "0.5");
  EXPECT_EQ(TrimBlanks("a b"), "a b");
  EXPECT_EQ(TrimBlanks("    "), "");
  EXPECT_EQ(TrimBlanks(""), "");
  EXPECT_EQ(TrimBlanks("\t1 "), "\t1");  // tabs stay
}

}  // namespace
}  // namespace dorvak
