// The numbers of csv and json: 15 significant digits, then the shortest
// text of that value, checked against the standard library's own round
// trip over a seeded sample of every size of double.
#include "cli/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>        // for DBL_MAX, DBL_MIN, DBL_TRUE_MIN
#include <charconv>      // for to_chars, from_chars
#include <cmath>         // for ldexp, isfinite, nextafter, pow
#include <cstdint>       // for uint64_t
#include <cstring>       // for memcpy
#include <limits>        // for numeric_limits
#include <random>        // for mt19937_64
#include <string>        // for string

namespace {

using dorvak::cli::JsonNumber;
using dorvak::cli::ShortestNumber;

TEST(NumberText, DropsTheNoiseOfTheLastBitsAndKeepsWhatWasEntered) {
  struct Case {
    double x;
    const char* text;
  };
  const Case cases[] = {
      {11.999999999999995, "12"},        // an F95 entered as 12, through the fit
      {249.9999999999999, "250"},        // an F05 of 250
      {0.8 + 0.9, "1.7"},                // a sum of MPs
      {0.1, "0.1"},
      {83.85723890829766, "83.8572389082977"},
      {1e-300, "1e-300"},                // a tiny play chance is not 0
      {-0.5, "-0.5"},
      {0.001, "0.001"},                  // fixed where it is shorter, else scientific
      {0.0001, "1e-04"},
      {1e14, "1e+14"},
      {123456789012345.6, "123456789012346"},
      {1234567890123456789.0, "1234567890123460096"},  // the value's own digits
      {DBL_MAX, "1.7976931348623157e+308"},  // 15 digits would round past it
      {DBL_TRUE_MIN, "5e-324"},
      {0, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortestNumber(c.x), c.text) << c.text;
  EXPECT_EQ(JsonNumber(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(JsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(JsonNumber(12.000000000000002), "12");
}

// The reference: round to 15 digits through text, read back, write the
// shortest text of that double.
std::string Reference(double x) {
  char text[40];
  char* end = std::to_chars(text, text + sizeof text, x, std::chars_format::general, 15).ptr;
  double rounded = x;
  if (std::from_chars(text, end, rounded).ec != std::errc()) rounded = x;
  return std::string(text, std::to_chars(text, text + sizeof text, rounded).ptr);
}

TEST(NumberText, AgreesWithTheRoundTripOfTheStandardLibraryEverywhere) {
  std::mt19937_64 random(20240601);
  int differences = 0;
  for (int i = 0; i < 300000; ++i) {
    double x = 0;
    switch (i % 4) {
      case 0: {  // any bit pattern: every exponent, subnormals included
        const std::uint64_t bits = random();
        std::memcpy(&x, &bits, sizeof x);
        break;
      }
      case 1:  // amounts of every size the reports show
        x = std::ldexp(static_cast<double>(random() >> 11) / 9007199254740992.0,
                       static_cast<int>(random() % 240) - 120);
        break;
      case 2:  // ratios of small whole numbers, as entered amounts give
        x = static_cast<double>(random() % 100000) / static_cast<double>(1 + random() % 1000);
        break;
      default:  // next to a power of ten, where the form changes
        x = std::nextafter(std::ldexp(1.0, 0) * std::pow(10.0, static_cast<int>(random() % 40) - 20),
                           (random() & 1) ? 0.0 : DBL_MAX);
        break;
    }
    if (!std::isfinite(x)) continue;
    if (ShortestNumber(x) != Reference(x) && ++differences <= 5)
      ADD_FAILURE() << x << ": " << ShortestNumber(x) << " against " << Reference(x);
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
