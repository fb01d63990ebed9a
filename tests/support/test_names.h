// Names of parameterised cases that read as words and stay the same from
// run to run, so that `ctest -R` can pick any of them.
#pragma once

#include <cctype>       // for isalnum, toupper
#include <string>       // for string
#include <string_view>  // for string_view

namespace testing_support {

// "one curve, MP 1" -> "OneCurveMP1"; "one_curve.png" -> "OneCurvePng".
inline std::string WordsAsName(std::string_view words) {
  std::string name;
  bool word_start = true;
  for (const char c : words) {
    const auto byte = static_cast<unsigned char>(c);
    if (!std::isalnum(byte)) {
      word_start = true;
      continue;
    }
    name.push_back(word_start ? static_cast<char>(std::toupper(byte)) : c);
    word_start = false;
  }
  return name.empty() ? "Empty" : name;
}

// A text as typed, spelt out: "-.25e+1" -> "MinusPoint25ePlus1", "" -> "Empty";
// a run of one character is counted ("9" 400 times -> "_400x9_").
inline std::string SpeltOut(std::string_view text) {
  std::string name;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t run = 1;
    while (i + run < text.size() && text[i + run] == text[i]) ++run;
    const auto byte = static_cast<unsigned char>(text[i]);
    std::string spelt;
    switch (text[i]) {
      case '.': spelt = "Point"; break;
      case '-': spelt = "Minus"; break;
      case '+': spelt = "Plus"; break;
      case ' ': spelt = "Blank"; break;
      case ',': spelt = "Comma"; break;
      case '\t': spelt = "Tab"; break;
      default: spelt = std::isalnum(byte) ? std::string(1, text[i]) : "X" + std::to_string(byte);
    }
    if (run > 3) {
      name += "_" + std::to_string(run) + "x" + spelt + "_";
    } else {
      for (std::size_t k = 0; k < run; ++k) name += spelt;
    }
    i += run;
  }
  return name.empty() ? "Empty" : name;
}

}  // namespace testing_support
