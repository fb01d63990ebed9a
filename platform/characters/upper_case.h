// The one rule by which letters are capitalised: a..z become A..Z; every
// other character or key code stays as it is.
#pragma once

#include <cstdint>  // for uint8_t
#include <string>   // for string

namespace dorvak {

inline char UpperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::uint8_t UpperCase(std::uint8_t code) {
  return static_cast<std::uint8_t>(UpperCase(static_cast<char>(code)));
}

inline std::string UpperCase(std::string text) {
  for (char& c : text) c = UpperCase(c);
  return text;
}

}  // namespace dorvak
