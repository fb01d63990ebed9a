#include <charconv>      // for to_chars
#include <cmath>         // for fabs, isnan, isinf, signbit
#include <cstdio>        // for snprintf
#include <string>        // for string

#include "model/axis_scaling.h"

namespace dorvak {

namespace {

constexpr std::size_t kValueTextLength = 20;
constexpr std::size_t kFixedField = 7;

// Digits beyond the last one shown that are written before rounding by
// hand. A double that is not exactly on a rounding tie lies further from it
// than this many places can hide, so the digit after the last one shown is
// always the exact one.
constexpr int kGuardDigits = 25;

// Adds one in the last place of a string of decimal digits; returns true
// when the carry runs out of the front (all nines).
bool IncrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      return false;
    }
  }
  return true;
}

// |x| with `decimals` decimals, rounded half up on the value as stored.
std::string FixedDigits(double magnitude, int decimals) {
  // to_chars writes the exact digits as printf does, several times faster,
  // which counts where thousands of files are tabled in one run.
  char buffer[400];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                     std::chars_format::fixed, decimals + kGuardDigits);
  const std::string text(buffer, written.ptr);
  const std::size_t point = text.find('.');
  std::string digits = text.substr(0, point) + text.substr(point + 1, decimals);
  const bool round_up = text[point + 1 + decimals] >= '5';
  if (round_up && IncrementDigits(digits)) digits.insert(0, "1");
  std::string result = digits.substr(0, digits.size() - decimals);
  result += '.';
  result += digits.substr(digits.size() - decimals);
  return result;
}

// Two significant digits: " 1.2E+04", or "-1.2E+04" for negatives.
std::string ExponentText(double x) {
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x),
                                     std::chars_format::scientific, kGuardDigits);
  const std::string text(buffer, written.ptr);  // d.ddd...e+XX
  std::string digits = {text[0], text[2]};
  int exponent = std::stoi(text.substr(text.find('e') + 1));
  if (text[3] >= '5' && IncrementDigits(digits)) {
    digits = "10";
    ++exponent;
  }
  char exponent_text[16];
  std::snprintf(exponent_text, sizeof exponent_text, "%c%02d", exponent < 0 ? '-' : '+',
                exponent < 0 ? -exponent : exponent);
  std::string result = std::signbit(x) ? "-" : " ";
  result += digits[0];
  result += '.';
  result += digits[1];
  result += 'E';
  result += exponent_text;
  return result;
}

void RemoveOneLeadingBlank(std::string& text) {
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
}

}  // namespace

std::string FormatValue(double x) {
  // The model never hands over these; show them as the stand-ins.
  if (std::isnan(x)) return "0";
  if (std::isinf(x)) x = x > 0 ? 1e36 : -1e36;

  int decimals = -1;
  if (x < 10) {
    decimals = 4;
  } else if (x < 100) {
    decimals = 3;
  } else if (x < 1000) {
    decimals = 2;
  } else if (x < 10000) {
    decimals = 1;
  }
  if (decimals >= 0) {
    std::string text = FixedDigits(std::fabs(x), decimals);
    if (x < 0) text.insert(0, "-");
    if (text.size() < kFixedField) text.insert(0, kFixedField - text.size(), ' ');
    RemoveOneLeadingBlank(text);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    // A negative amount too long for the text is written like a large one,
    // rather than cut into a wrong number.
    if (text.size() <= kValueTextLength) return text;
  }
  std::string text = ExponentText(x);
  RemoveOneLeadingBlank(text);
  return text;
}

}  // namespace dorvak
