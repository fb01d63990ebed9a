// ParseNumber against the C library's strtod: a text it takes as a number
// strtod reads whole to the same value (or to one too small for the
// program's reals, which reads as 0); and a text of the plain form, within
// the exponent and value limits, is always taken.

#include <cerrno>   // for errno
#include <cfloat>   // for DBL_MIN
#include <cmath>    // for fabs
#include <cstddef>  // for size_t
#include <cstdint>  // for uint8_t
#include <cstdlib>  // for strtod
#include <string>   // for string

#include "model/parse_number.h"
#include "tests/fuzz/fuzz_pc.h"

namespace {

constexpr double kRealMax = 1.7014118346031449e38;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks, sign, digits with an optional point and more digits, or a point
// and zero or more digits (a lone point is 0, which strtod does not read);
// an optional exponent within -63..63.
bool PlainForm(const std::string& text, bool& has_digits) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  has_digits = false;
  bool point = false;
  while (i < text.size() && IsDigit(text[i])) has_digits = true, ++i;
  if (i < text.size() && text[i] == '.') {
    point = true;
    ++i;
    while (i < text.size() && IsDigit(text[i])) has_digits = true, ++i;
  }
  if (!has_digits && !point) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == text.size()) return false;
    long exponent = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      exponent = exponent * 10 + (text[i] - '0');
      if (exponent > 63) return false;
    }
  }
  return i == text.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::Bytes(data, size);
  const dorvak::ParsedNumber parsed = dorvak::ParseNumber(text);
  bool has_digits = false;
  const bool plain = PlainForm(text, has_digits);
  if (!parsed.is_number) {
    FUZZ_CHECK(parsed.value == 0);
    // Refused only for its form or for a value beyond the reals.
    if (plain) {
      FUZZ_CHECK(has_digits);
      FUZZ_CHECK(std::fabs(std::strtod(text.c_str(), nullptr)) > kRealMax);
    }
    return 0;
  }
  FUZZ_CHECK(plain);
  if (!has_digits) {
    FUZZ_CHECK(parsed.value == 0);
    return 0;
  }
  // strtod stops at a NUL, which PlainForm has already excluded.
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  FUZZ_CHECK(end == text.c_str() + text.size());
  FUZZ_CHECK(std::fabs(parsed.value) <= kRealMax);
  if (parsed.value == 0) {
    FUZZ_CHECK(std::fabs(value) < DBL_MIN);
  } else {
    FUZZ_CHECK(parsed.value == value);
  }
  return 0;
}
