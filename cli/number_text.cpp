#include "cli/number_text.h"

#include <cfloat>        // for DBL_MIN
#include <charconv>      // for to_chars, from_chars, chars_format
#include <cmath>         // for isfinite, fabs
#include <system_error>  // for errc

namespace dorvak::cli {
namespace {

// The digits a double holds for certain (DBL_DIG): every decimal of this
// many digits reads back as itself, so the noise of the last bits goes.
constexpr int kSignificantDigits = 15;
constexpr std::size_t kTextRoom = 32;

// Where the digits alone decide the text: below, a subnormal number holds
// fewer than 15 digits; from 1e15 on, the fixed form of a whole number
// shows the double's own digits past the 15th.
bool DigitsDecide(double x) {
  const double size = std::fabs(x);
  return size >= DBL_MIN && size < 1e15;
}

// The 15 digits of x in the form the shortest text of their value takes:
// fixed or scientific, whichever is shorter, fixed on a tie, as to_chars
// chooses. Written out by hand, since reading the digits back and writing
// the value again costs twice the time of a run over many files.
void AppendFifteenDigits(std::string& out, double x) {
  char text[kTextRoom];
  const char* const end = std::to_chars(text, text + kTextRoom, x, std::chars_format::scientific,
                                        kSignificantDigits - 1)
                              .ptr;
  // [-]d.dddddddddddddde[+-]dd[d]
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  char digits[kSignificantDigits];
  int count = 0;
  digits[count++] = *p;
  for (p += 2; *p != 'e'; ++p) digits[count++] = *p;
  while (count > 1 && digits[count - 1] == '0') --count;
  const bool exponent_negative = p[1] == '-';
  int size = 0;
  for (p += 2; p < end; ++p) size = size * 10 + (*p - '0');
  const int exponent = exponent_negative ? -size : size;

  const int scientific_length = count + (count > 1 ? 1 : 0) + 2 + (size >= 100 ? 3 : 2);
  const int fixed_length = exponent < 0              ? 1 - exponent + count
                           : count <= exponent + 1 ? exponent + 1
                                                   : count + 1;
  if (negative) out += '-';
  if (fixed_length <= scientific_length) {
    if (exponent < 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out.append(digits, static_cast<std::size_t>(count));
    } else if (count <= exponent + 1) {
      out.append(digits, static_cast<std::size_t>(count));
      out.append(static_cast<std::size_t>(exponent + 1 - count), '0');
    } else {
      out.append(digits, static_cast<std::size_t>(exponent + 1));
      out += '.';
      out.append(digits + exponent + 1, static_cast<std::size_t>(count - exponent - 1));
    }
    return;
  }
  out += digits[0];
  if (count > 1) {
    out += '.';
    out.append(digits + 1, static_cast<std::size_t>(count - 1));
  }
  out += exponent_negative ? "e-" : "e+";
  if (size < 10) out += '0';
  char exponent_text[8];
  out.append(exponent_text, std::to_chars(exponent_text, exponent_text + 8, size).ptr);
}

}  // namespace

double PrintedValue(double x) {
  if (!std::isfinite(x)) return x;
  char text[kTextRoom];
  char* const end =
      std::to_chars(text, text + kTextRoom, x, std::chars_format::general, kSignificantDigits)
          .ptr;
  double rounded = 0;
  const auto [stop, error] = std::from_chars(text, end, rounded);
  // Rounding up next to the largest double overflows: x keeps its digits.
  return error == std::errc() && stop == end ? rounded : x;
}

void AppendNumber(std::string& out, double x) {
  if (DigitsDecide(x)) return AppendFifteenDigits(out, x);
  char text[kTextRoom];
  out.append(text, std::to_chars(text, text + kTextRoom, PrintedValue(x)).ptr);
}

void AppendJsonNumber(std::string& out, double x) {
  if (std::isfinite(x))
    AppendNumber(out, x);
  else
    out += "null";
}

std::string ShortestNumber(double x) {
  std::string text;
  AppendNumber(text, x);
  return text;
}

std::string JsonNumber(double x) {
  std::string text;
  AppendJsonNumber(text, x);
  return text;
}

}  // namespace dorvak::cli
