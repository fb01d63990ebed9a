// The numeric plot request and the model's results.
#pragma once

#include <array>   // for array
#include <string>  // for string

namespace dorvak {

inline constexpr std::size_t kSpecTextLength = 80;
inline constexpr int kCurvePoints = 70;
inline constexpr int kFractiles = 7;

struct CurveSpec {
  double F95 = 0;
  double F05 = 0;
  double MP = 0;
  double Shift = 0;
  friend bool operator==(const CurveSpec&, const CurveSpec&) = default;
};

struct GraphSpec {
  std::string Title;     // at most 80 characters
  std::string Subtitle;  // at most 80
  std::string Xlabel;    // at most 80; begins with the scale word once scaled
  int CurveCount = 1;    // 1 or 2
  std::array<CurveSpec, 2> Curves;  // Curves[0] is curve 1
  friend bool operator==(const GraphSpec&, const GraphSpec&) = default;
};

// Fractile arrays are in the order F95, F90, F75, F50, F25, F10, F05;
// point arrays hold point k at index k - 1.
struct CurveResult {
  double ReducedF95 = 0;
  double ReducedF05 = 0;
  double Mu = 0;
  double Sigma = 0;
  double CondMean = 0;
  double CondSD = 0;
  double CondMedian = 0;
  double CondMode = 0;
  double UncondMean = 0;
  double UncondSD = 0;
  double UncondMedian = 0;
  double UncondMode = 0;
  std::array<double, kFractiles> CondF{};
  std::array<double, kFractiles> UncondF{};
  std::array<double, kCurvePoints> CurveX{};
  std::array<double, kCurvePoints> CurveProb{};
};

struct GraphResults {
  std::array<CurveResult, 2> Curve;  // Curve[0] is curve 1
};

}  // namespace dorvak
