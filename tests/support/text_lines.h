// A program's output as lines, for tests that read it back.
#pragma once

#include <sstream>  // for istringstream
#include <string>   // for string, getline
#include <vector>   // for vector

namespace testing_support {

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace testing_support
