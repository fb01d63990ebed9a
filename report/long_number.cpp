#include "report/long_number.h"

#include <cstdio>  // for snprintf

namespace dorvak {
namespace {

std::string Formatted(double x) {
  char text[32];
  // The blank flag puts a blank where a minus sign would stand; ten decimals
  // of the mantissa are 11 significant digits.
  std::snprintf(text, sizeof text, "% .10E", x);
  return text;
}

}  // namespace

std::string LongNumber(double x) {
  // Zero, negative zero included, takes the blank of the positive values.
  if (x == 0) x = 0;
  std::string text = Formatted(x);
  // Below 1E-99 the two exponent digits cannot hold the value, which is
  // zero to the printer anyway. (Amounts stay far below 1E+100.)
  if (text.size() > 17 && text[14] == '-') text = Formatted(0);
  return text;
}

}  // namespace dorvak
