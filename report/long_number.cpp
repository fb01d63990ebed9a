#include "report/long_number.h"

#include <cstdio>  // for snprintf

namespace dorvak {

std::string LongNumber(double x) {
  // Zero, negative zero included, takes the blank of the positive values.
  if (x == 0) x = 0;
  char text[32];
  // The blank flag puts a blank where a minus sign would stand; ten decimals
  // of the mantissa are 11 significant digits.
  std::snprintf(text, sizeof text, "% .10E", x);
  return text;
}

}  // namespace dorvak
