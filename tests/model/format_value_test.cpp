#include <gtest/gtest.h>

#include <limits>  // for numeric_limits
#include <string>  // for string

#include "model/axis_scaling.h"

namespace dorvak {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct FormatCase {
  double x;
  const char* text;
};

TEST(FormatValue, WritesFixedAndExponentForms) {
  const FormatCase cases[] = {
      // The documented examples.
      {0, "0"},
      {0.5, "0.5"},
      {3.14159, "3.1416"},
      {12.5, "12.5"},
      {100, "100"},
      {1234.56, "1234.6"},
      {12345, "1.2E+04"},
      {1e10, "1.0E+10"},
      {1e36, "1.0E+36"},
      {-0.25, "-0.25"},
      {0.00004, "0"},
      // Decimals by magnitude, each boundary on both sides.
      {9.5, "9.5"},
      {10, "10"},
      {99.1234, "99.123"},
      {999.123, "999.12"},
      {1000, "1000"},
      {9999.94, "9999.9"},
      {10000, "1.0E+04"},
      {1e100, "1.0E+100"},
      // Every negative value gets four decimals.
      {-12345, "-12345"},
      {-123.456, "-123.456"},
      {-0.00001, "-0"},
      {-0.0, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatValue(c.x), c.text) << c.x;
}

TEST(FormatValue, RoundsHalfUpOnTheStoredValue) {
  const FormatCase cases[] = {
      // Exact ties go up in every fixed width (round-half-even would not).
      {0.03125, "0.0313"},
      {-0.03125, "-0.0313"},
      {10.0625, "10.063"},
      {100.125, "100.13"},
      {1000.25, "1000.3"},
      // Ties of the exponent form.
      {12500, "1.3E+04"},
      {10500, "1.1E+04"},
      {-12500, "-12500"},  // negatives stay fixed
      // Stored just above a printed tie: up; just below: down.
      {0.00005, "0.0001"},
      {1.00005, "1.0001"},
      {2.00005, "2"},
      {0.00015, "0.0001"},
      {1234.45, "1234.5"},
      {1234.55, "1234.5"},
      {123.455, "123.45"},
      {99499.99, "9.9E+04"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatValue(c.x), c.text) << c.x;
}

TEST(FormatValue, CarriesIntoTheNextDigit) {
  const FormatCase cases[] = {
      {9.99996, "10"},       // seven characters, so no blank to remove
      {99.9996, "100"},
      {999.996, "1000"},
      {9999.96, "10000"},
      {99999, "1.0E+05"},
      {99500, "1.0E+05"},
      {9.96e20, "1.0E+21"},
      {-9.99996, "-10"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatValue(c.x), c.text) << c.x;
}

TEST(FormatValue, StaysWithinTwentyCharacters) {
  // A negative amount too long for fixed notation is written in the
  // exponent form rather than cut into a different number.
  EXPECT_EQ(FormatValue(-1e30), "-1.0E+30");
  EXPECT_EQ(FormatValue(-1e20), "-1.0E+20");
  EXPECT_EQ(FormatValue(-9.9e18), "-9900000000000000000");
  EXPECT_EQ(FormatValue(-123456789012345.0), "-123456789012345");
  // Values the model never produces still give a number.
  EXPECT_EQ(FormatValue(kInf), "1.0E+36");
  EXPECT_EQ(FormatValue(-kInf), "-1.0E+36");
  EXPECT_EQ(FormatValue(kNaN), "0");
  for (double x : {-1.7e308, -1e20, -9.87654321e13, 4.9e-324, 1.7e308}) {
    EXPECT_LE(FormatValue(x).size(), 20u) << x;
  }
}

}  // namespace
}  // namespace dorvak
