/*
 * Paints the parameter form and runs its key loop. Each turn edits the one field that column and
 * row select; a first switch then moves the row, and a second acts on the keys that change column,
 * leave the form or show the graph. The texts are edited in place in GraphInput, whose CurveCount
 * follows curve 2 as it is filled in or zeroed. Leaving and viewing both depend on CheckAllCurves
 * keeping `failed` false; otherwise the loop goes on at the field the check chose.
 */
#include "editor/numeric_screen.h"

#include <string>       // for string
#include <string_view>  // for string_view

#include "console/console_conventions.h"
#include "console/line_editor.h"
#include "editor/curve2_display.h"
#include "editor/editing_frame.h"
#include "editor/numeric_checks.h"
#include "graph/view_graph.h"
#include "model/parse_number.h"
#include "platform/console.h"

namespace dorvak {

namespace {

constexpr int kParameterFieldLength = 10;

CurveInput& CurveAt(GraphInput& input, int column) {
  return input.Curves[column == kCurve2Column ? 1 : 0];
}

}  // namespace

void DrawNumericScreen(platform::Pc& pc, const GraphInput& input) {
  platform::Console& console = pc.console;
  SetPlainColours(pc, 14);
  console.ClearWindow();
  WriteAt(console, 26, 1, "Numeric input parameters for");
  WriteAt(console, 8, 2, "Lognormal complementary cumulative probability distribution curves");
  WriteAt(console, 28, 18, "CTRL-G to view the graph");

  if (input.CurveCount == 1) {
    ShowNoCurve2Notice(pc);
  } else {
    ShowCurve2Marker(pc);
  }

  SetPlainColours(pc, 15);
  WriteAt(console, 24, 4, "Curve #1");
  WriteAt(console, 61, 4, "Curve #2");
  WriteAt(console, 24, 5, std::string(8, '\xCD'));

  SetPlainColours(pc, 11);
  WriteAt(console, 37, 5, "\x11\xC4 color of graph");

  SetPlainColours(pc, 14);
  struct Label {
    int x1, x2, y;
    std::string_view text;
  };
  // The two positions of a label are 37 columns apart, the same distance as between the fields at
  // 25 and 62, so a moved field column needs its labels moved too.
  constexpr Label kLabels[] = {
      {3, 40, kMarginalRow, "Marginal probability"},
      {8, 45, kShiftRow, "Shift parameter"},
      {11, 48, kF95Row, "F95 fractile"},
      {11, 48, kF05Row, "F05 fractile"},
  };
  for (const Label& label : kLabels) {
    WriteAt(console, label.x1, label.y, label.text);
    WriteAt(console, label.x2, label.y, label.text);
  }

  SetReverseColours(pc, 10);
  // The bars start one cell left of the text and are 11 wide: for curve 1 they cover columns 24 to
  // 34, with the text in 25 to 34. They must be drawn before the values, which their blanks would
  // wipe out.
  for (int row : {kMarginalRow, kShiftRow, kF95Row, kF05Row}) {
    WriteAt(console, kCurve1Column - 1, row, std::string(kParameterFieldLength + 1, ' '));
    WriteAt(console, kCurve2Column - 1, row, std::string(kParameterFieldLength + 1, ' '));
  }
  for (int curve = 0; curve < 2; ++curve) {
    const CurveInput& parameters = input.Curves[curve];
    const int column = curve == 0 ? kCurve1Column : kCurve2Column;
    WriteAt(console, column, kMarginalRow, parameters.MPText);
    WriteAt(console, column, kShiftRow, parameters.ShiftText);
    WriteAt(console, column, kF95Row, parameters.F95Text);
    WriteAt(console, column, kF05Row, parameters.F05Text);
  }
}

std::uint8_t EditNumber(platform::Pc& pc, int x, int y, std::string& text) {
  for (;;) {
    // The key that ended a refused edit is dropped and the field opens again, so no key, ESC
    // included, gets past a bad number. The refused text stays in the caller's string.
    const std::uint8_t key = EditField(pc, x, y, kParameterFieldLength, text);
    text = TrimBlanks(text);
    const ParsedNumber number = ParseNumber(text);
    if (text.empty() || !number.is_number) {
      ShowError(pc, "Illegal or out-of-range");
    } else if (number.value < 0) {
      ShowError(pc, "This can't be negative");
    } else {
      return key;
    }
  }
}

void SwitchColumn(platform::Pc& pc, GraphInput& input, int& column, int& row, bool& failed) {
  if (column == kCurve2Column) {
    // Curve 2 is checked only while it is shown.
    if (input.CurveCount != 2 || CheckCurve(pc, input, 2, column, row, failed)) {
      column = kCurve1Column;
    }
  } else if (CheckCurve(pc, input, 1, column, row, failed)) {
    column = kCurve2Column;
  }
}

void UpdateCurveCount(platform::Pc& pc, const std::string& text, int column, GraphInput& input) {
  // This only turns curve 2 on. Setting a field back to zero leaves the count alone; CheckOrder
  // lowers it once all three texts are zero.
  if (column == kCurve2Column && ParseNumber(text).value != 0) {
    input.CurveCount = 2;
    ShowCurve2Marker(pc);
  }
}

void NumericScreen(platform::Pc& pc, GraphInput& input, const std::string& file_name,
                   EditorForm& form) {
  DrawNumericScreen(pc, input);
  int column = kCurve1Column;
  int row = kMarginalRow;
  while (form == EditorForm::kNumeric) {
    // Starts afresh each turn, because the checks only ever set it and an old failure would block
    // leaving for good.
    bool failed = false;
    CurveInput& curve = CurveAt(input, column);
    std::uint8_t key = 0;
    // Other keys leave the row as it is. The rows form a ring: up from the probability leads to
    // F05, and down from F05 leads back.
    auto move = [&](std::uint8_t leaving, int up_row, int down_row) {
      if (leaving == KeyUp) row = up_row;
      if (leaving == KeyDown || leaving == KeyReturn) row = down_row;
    };
    switch (row) {
      case kMarginalRow:
        key = EditNumber(pc, column, row, curve.MPText);
        // Checked whichever key ended the edit. A failure here also holds back ESC, PgUp and the
        // graph on this turn, since CheckAllCurves doesn't clear the flag.
        if (CheckProbability(pc, curve.MPText)) {
          move(key, kF05Row, kShiftRow);
        } else {
          failed = true;
        }
        break;
      case kShiftRow:
        key = EditNumber(pc, column, row, curve.ShiftText);
        UpdateCurveCount(pc, curve.ShiftText, column, input);
        move(key, kMarginalRow, kF95Row);
        break;
      case kF95Row:
        key = EditNumber(pc, column, row, curve.F95Text);
        UpdateCurveCount(pc, curve.F95Text, column, input);
        move(key, kShiftRow, kF05Row);
        break;
      default:
        key = EditNumber(pc, column, row, curve.F05Text);
        UpdateCurveCount(pc, curve.F05Text, column, input);
        move(key, kF95Row, kMarginalRow);
        break;
    }

    switch (key) {
      case KeyTab:
        SwitchColumn(pc, input, column, row, failed);
        break;
      case KeyEscape:
        CheckAllCurves(pc, input, column, row, failed);
        if (!failed) form = EditorForm::kNone;
        break;
      case KeyPageUp:
        CheckAllCurves(pc, input, column, row, failed);
        if (!failed) form = EditorForm::kLabelling;
        break;
      case KeyPageDown:
        ShowError(pc, "No following screen");
        break;
      case KeyView:
        CheckAllCurves(pc, input, column, row, failed);
        if (!failed) {
          // Frame and form are both drawn again once the graph is closed. Passing checks leave
          // column and row untouched, so editing resumes at the same field.
          ViewGraph(pc, input);
          DrawEditingFrame(pc, file_name);
          DrawNumericScreen(pc, input);
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace dorvak
