// The inputs of one assessment, as text, exactly as the user typed them.
#pragma once

#include <array>   // for array
#include <string>  // for string

namespace dorvak {

inline constexpr std::size_t kTitleLength = 60;
inline constexpr std::size_t kParameterLength = 10;

struct CurveInput {
  std::string F95Text;    // at most 10 characters
  std::string F05Text;    // at most 10
  std::string MPText;     // at most 10
  std::string ShiftText;  // at most 10
  friend bool operator==(const CurveInput&, const CurveInput&) = default;
};

struct GraphInput {
  std::string MainTitle;   // at most 60 characters
  std::string SubTitle;    // at most 60
  std::string XAxisTitle;  // at most 60
  int CurveCount = 1;      // 1 or 2 once edited; a file may hold another number
  std::array<CurveInput, 2> Curves;  // Curves[0] is curve 1, Curves[1] curve 2
  friend bool operator==(const GraphInput&, const GraphInput&) = default;
};

// Texts are cut to their declared length when assigned.
inline std::string CutTo(std::string text, std::size_t max_length) {
  if (text.size() > max_length) text.resize(max_length);
  return text;
}

}  // namespace dorvak
