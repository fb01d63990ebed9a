#include "model/parse_number.h"

#include <charconv>  // for from_chars
#include <cstddef>   // for size_t

namespace dorvak {

namespace {

// The largest magnitude of the program's real type, the six-byte real:
// (2 - 2^-39) * 2^126.
constexpr double kRealMax = 1.7014118346031449e38;
// The exponent written after "E" must lie within this magnitude.
constexpr int kExponentLimit = 63;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

ParsedNumber ParseNumber(std::string_view text) {
  const ParsedNumber not_a_number{};
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;

  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  const std::size_t integer_start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  const std::string_view integer_digits = text.substr(integer_start, i - integer_start);

  std::string_view fraction_digits;
  bool has_point = false;
  if (i < text.size() && text[i] == '.') {
    has_point = true;
    const std::size_t fraction_start = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    fraction_digits = text.substr(fraction_start, i - fraction_start);
  }
  if (integer_digits.empty() && !has_point) return not_a_number;

  int exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool exponent_negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent_negative = text[i++] == '-';
    if (i >= text.size() || !IsDigit(text[i])) return not_a_number;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      exponent = exponent * 10 + (text[i] - '0');
      if (exponent > kExponentLimit) return not_a_number;  // also keeps the sum from overflowing
    }
    if (exponent_negative) exponent = -exponent;
  }
  if (i != text.size()) return not_a_number;

  // A canonical form that from_chars reads without locale or sign rules.
  std::string canonical(integer_digits.empty() ? std::string_view("0") : integer_digits);
  canonical += '.';
  canonical += fraction_digits.empty() ? std::string_view("0") : fraction_digits;
  canonical += 'e';
  canonical += std::to_string(exponent);

  double magnitude = 0;
  const auto [end, error] =
      std::from_chars(canonical.data(), canonical.data() + canonical.size(), magnitude);
  if (error == std::errc::result_out_of_range) {
    // With a non-zero whole part (and the exponent at least -63) only an
    // overflow is possible; without one only an underflow, which reads as 0.
    if (integer_digits.find_first_not_of('0') != std::string_view::npos) return not_a_number;
    magnitude = 0;
  } else if (error != std::errc() || end != canonical.data() + canonical.size()) {
    return not_a_number;
  }
  if (magnitude > kRealMax) return not_a_number;
  return ParsedNumber{true, negative ? -magnitude : magnitude};
}

std::string TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace dorvak
