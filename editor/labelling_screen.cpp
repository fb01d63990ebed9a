/*
 * Runs the form for the three graph titles, drawn over a sketch of the printed page. The screen is
 * drawn once, then a loop edits one field at a time, and the key that ended the edit decides what
 * comes next: another field, the graph view, or a new value of form that ends the loop. Titles are
 * changed directly in the caller's GraphInput, so there is no separate step to accept them. Rows
 * and columns count from the working window, which DrawEditingFrame must have set.
 */
#include "editor/labelling_screen.h"

#include <cstdint>  // for uint8_t
#include <string>   // for string

#include "console/console_conventions.h"
#include "console/line_editor.h"
#include "editor/editing_frame.h"
#include "graph/view_graph.h"
#include "platform/console.h"

namespace dorvak {

namespace {

// Sixty characters from column 19 end at column 78, in line with the right edge of the sketch.
constexpr int kTitleColumn = 19;
constexpr int kTitleFieldLength = 60;

// The three fields, in ring order.
enum class TitleField { kMain, kSub, kXAxis };

int FieldRow(TitleField field) {
  switch (field) {
    case TitleField::kMain: return 2;
    case TitleField::kSub: return 4;
    case TitleField::kXAxis: return 20;
  }
  return 2;
}

// Returns a reference into the input, which is what lets EditField change the title in place.
std::string& FieldText(GraphInput& input, TitleField field) {
  switch (field) {
    case TitleField::kMain: return input.MainTitle;
    case TitleField::kSub: return input.SubTitle;
    case TitleField::kXAxis: return input.XAxisTitle;
  }
  return input.MainTitle;
}

TitleField Next(TitleField field) {
  switch (field) {
    case TitleField::kMain: return TitleField::kSub;
    case TitleField::kSub: return TitleField::kXAxis;
    case TitleField::kXAxis: return TitleField::kMain;
  }
  return TitleField::kMain;
}

// The inverse of Next; a change to the ring order has to be made in both.
TitleField Previous(TitleField field) {
  switch (field) {
    case TitleField::kMain: return TitleField::kXAxis;
    case TitleField::kSub: return TitleField::kMain;
    case TitleField::kXAxis: return TitleField::kSub;
  }
  return TitleField::kMain;
}

// The sketch of the graph page, in single-line box drawing.
void DrawPageSketch(platform::Console& console) {
  constexpr char kHorizontal = '\xC4';
  constexpr char kVertical = '\xB3';
  // The tee falls at 13 + 1 + 44 = column 58 and the right corner at 58 + 1 + 19 = column 78. The
  // verticals below use these same columns, so the run lengths and columns must change together.
  WriteAt(console, 13, 6,
          "\xDA" + std::string(44, kHorizontal) + "\xC2" + std::string(19, kHorizontal) + "\xBF");
  for (int row = 7; row <= 17; ++row) {
    WriteAt(console, 13, row, std::string(1, kVertical));
    WriteAt(console, 78, row, std::string(1, kVertical));
    if (row <= 10) WriteAt(console, 58, row, std::string(1, kVertical));
  }
  // Drawn after the loop, because its last character replaces the plain vertical at column 78 of
  // row 11 with a joint. Together with the divider in rows 7 to 10 it closes the estimates box.
  WriteAt(console, 58, 11, "\xC0" + std::string(19, kHorizontal) + "\xB4");
  WriteAt(console, 13, 18, "\xC0" + std::string(64, kHorizontal) + "\xD9");
  WriteAt(console, 12, 6, "1");
  WriteAt(console, 12, 18, "0");
  WriteAt(console, 1, 9, "Probability");
  WriteAt(console, 6, 11, "of");
  WriteAt(console, 5, 13, "More");
  WriteAt(console, 5, 15, "Than");
}

}  // namespace

void DrawLabellingScreen(platform::Pc& pc, const GraphInput& input) {
  platform::Console& console = pc.console;
  SetPlainColours(pc, 14);
  console.ClearWindow();
  WriteAt(console, 40, 1, "Graph labelling input");
  WriteAt(console, 28, 14, "CTRL-G to view the graph");

  SetPlainColours(pc, 15);
  WriteAt(console, 6, 2, "Main title");
  WriteAt(console, 7, 4, "Sub title");
  WriteAt(console, 4, 20, "X-axis title");
  WriteAt(console, 64, 8, "Estimates");
  WriteAt(console, 67, 9, "box");
  WriteAt(console, 25, 11, "Graph plotting area");
  DrawPageSketch(console);

  SetReverseColours(pc, 10);
  // The blanks paint each field from column 18, one cell before its text, to column 78. They have
  // to come before the titles, which they would otherwise erase.
  for (TitleField field : {TitleField::kMain, TitleField::kSub, TitleField::kXAxis}) {
    WriteAt(console, kTitleColumn - 1, FieldRow(field), std::string(kTitleFieldLength + 1, ' '));
  }
  WriteAt(console, kTitleColumn, FieldRow(TitleField::kMain), input.MainTitle);
  WriteAt(console, kTitleColumn, FieldRow(TitleField::kSub), input.SubTitle);
  WriteAt(console, kTitleColumn, FieldRow(TitleField::kXAxis), input.XAxisTitle);
}

void LabellingScreen(platform::Pc& pc, GraphInput& input, const std::string& file_name,
                     EditorForm& form) {
  DrawLabellingScreen(pc, input);
  TitleField field = TitleField::kMain;
  // The caller must pass form as kLabelling; with another value the screen is drawn but no key is
  // read.
  while (form == EditorForm::kLabelling) {
    const std::uint8_t key =
        EditField(pc, kTitleColumn, FieldRow(field), kTitleFieldLength, FieldText(input, field));
    switch (key) {
      case KeyDown:
      case KeyTab:
      case KeyReturn:
        field = Next(field);
        break;
      case KeyUp:
        field = Previous(field);
        break;
      case KeyEscape:
        form = EditorForm::kNone;
        break;
      case KeyPageUp:
        // Neither form nor field changes, so the same title is edited again after the message.
        ShowError(pc, "No previous screen");
        break;
      case KeyPageDown:
        form = EditorForm::kNumeric;
        break;
      case KeyView:
        ViewGraph(pc, input);
        // The frame comes first: it clears rows 1 to 24 and sets the working window in which the
        // form is then drawn. The current field is kept, so editing resumes where it was.
        DrawEditingFrame(pc, file_name);
        DrawLabellingScreen(pc, input);
        break;
      default:
        break;
    }
  }
}

}  // namespace dorvak
