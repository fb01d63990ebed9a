// The one rule by which a text reads as a real number.
#pragma once

#include <string>       // for string
#include <string_view>  // for string_view

namespace dorvak {

struct ParsedNumber {
  bool is_number = false;
  double value = 0;  // 0 whenever the text is not a number
};

// Leading blanks are skipped; then an optional sign, digits with an optional
// point and further digits (or a point and digits), an optional exponent
// (E or e, optional sign, at least one digit, -63..63). Nothing may follow.
// The value must lie within the real range (about 1.7e38).
ParsedNumber ParseNumber(std::string_view text);

// Removes leading and trailing blanks (character 32 only).
std::string TrimBlanks(std::string_view text);

}  // namespace dorvak
