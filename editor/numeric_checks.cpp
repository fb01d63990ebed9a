/*
 * Judges the typed texts of a curve, converting the strings anew on each call. CheckCurve chains
 * the three single checks and stops at the first that fails, so one message is shown and the
 * cursor position is set to match it. The order matters: CheckOrder may lower CurveCount to 1 for
 * an all-zero curve 2, and CheckSpread then relies on that count to let the same zeros through.
 */
#include "editor/numeric_checks.h"

#include "console/console_conventions.h"
#include "editor/curve2_display.h"
#include "model/parse_number.h"

namespace dorvak {

namespace {

constexpr double kMaximumSpread = 1e9;

double ValueOf(const std::string& text) { return ParseNumber(text).value; }

const CurveInput& CurveOf(const GraphInput& input, int curve) {
  return input.Curves[curve == 2 ? 1 : 0];
}

bool AnyEmpty(const CurveInput& curve) {
  return curve.ShiftText.empty() || curve.F95Text.empty() || curve.F05Text.empty();
}

bool AllZero(const CurveInput& curve) {
  return ValueOf(curve.ShiftText) == 0 && ValueOf(curve.F95Text) == 0 &&
         ValueOf(curve.F05Text) == 0;
}

}  // namespace

bool CheckProbability(platform::Pc& pc, const std::string& text) {
  if (text.empty()) {
    ShowError(pc, "Illegal real value");
    return false;
  }
  const double value = ValueOf(text);
  if (value > 0 && value <= 1) return true;
  ShowError(pc, value == 0 ? "Zero not allowed here" : "Illegal probability");
  return false;
}

bool CheckOrder(platform::Pc& pc, GraphInput& input, int curve) {
  const CurveInput& parameters = CurveOf(input, curve);
  if (AnyEmpty(parameters)) {
    ShowError(pc, "Illegal real value");
    return false;
  }
  if (input.CurveCount == 2 && curve == 2 && AllZero(parameters)) {
    input.CurveCount = 1;
    ShowNoCurve2Notice(pc);
    return true;
  }
  const double shift = ValueOf(parameters.ShiftText);
  const double f95 = ValueOf(parameters.F95Text);
  const double f05 = ValueOf(parameters.F05Text);
  // Both comparisons are strict, so 0, 0, 5 is refused because 0 < 0 is false. With a shift of
  // zero or more, passing also means that F95 is above zero, which the division in CheckSpread
  // needs.
  if (shift < f95 && f95 < f05) return true;
  ShowError(pc, "Required:  Shift < F95 < F05");
  return false;
}

bool CheckSpread(platform::Pc& pc, const GraphInput& input, int curve) {
  const CurveInput& parameters = CurveOf(input, curve);
  if (AnyEmpty(parameters)) {
    ShowError(pc, "Illegal real value");
    return false;
  }
  // Without this return an all-zero curve 2, just turned off by CheckOrder, would meet the zero
  // F95 test below and be refused.
  if (input.CurveCount == 1 && curve == 2 && AllZero(parameters)) return true;
  const double f95 = ValueOf(parameters.F95Text);
  const double f05 = ValueOf(parameters.F05Text);
  // An F95 of zero (possible only with a negative shift from a file) would
  // make the ratio infinite: it counts as too far apart, like any ratio
  // beyond the limit, and the model never sees it.
  if (f95 == 0 || f05 / f95 > kMaximumSpread) {
    ShowError(pc, "F95 and F05 are too far apart");
    return false;
  }
  return true;
}

bool CheckCurve(platform::Pc& pc, GraphInput& input, int curve, int& column, int& row,
                bool& failed) {
  const int curve_column = curve == 2 ? kCurve2Column : kCurve1Column;
  if (!CheckProbability(pc, CurveOf(input, curve).MPText)) {
    row = kMarginalRow;
  } else if (!CheckOrder(pc, input, curve)) {
    // The row stays: the order concerns three fields.
  } else if (!CheckSpread(pc, input, curve)) {
    row = kF95Row;
  } else {
    return true;
  }
  failed = true;
  column = curve_column;
  return false;
}

void CheckAllCurves(platform::Pc& pc, GraphInput& input, int& column, int& row, bool& failed) {
  // The outcome is read from `failed`, which CheckCurve sets but doesn't clear, so callers must
  // pass it in as false or curve 1 is skipped.
  if (input.CurveCount == 2) CheckCurve(pc, input, 2, column, row, failed);
  if (!failed) CheckCurve(pc, input, 1, column, row, failed);
}

}  // namespace dorvak
