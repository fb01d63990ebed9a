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

// Where JSON written for people too breaks its layout: a member's colon or
// a separating comma without the one blank after it. An empty text when
// there is none.
inline std::string JsonLayoutFault(const std::string& json) {
  bool in_string = false;
  for (std::size_t i = 0; i + 1 < json.size(); ++i) {
    const char c = json[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if ((c == ':' || c == ',') && json[i + 1] != ' ' && json[i + 1] != '\n') {
      return json.substr(i > 20 ? i - 20 : 0, 40);
    }
  }
  return "";
}

}  // namespace testing_support
