/*
 * Plays key scripts into the form that edits the three titles and checks the drawn cells, the
 * cursor, the stored titles and the form chosen next. A run that returns was left by a key, and
 * the form variable then says where to go: none for ESC, numeric for Page Down. A run that ends
 * because the keys are used up leaves the screen and cursor as they were while the form waited,
 * and the cursor and message checks read that state. Titles live in the shared input, so they
 * carry over between runs inside a test.
 */
#include "editor/labelling_screen.h"

#include <gtest/gtest.h>

#include <functional>  // for function

#include "tests/editor/editor_fixture.h"

namespace dorvak {
namespace {

using LabellingScreenTest = EditorTest;

TEST_F(LabellingScreenTest, DrawsTheFormAndTheTitlesInTheirBars) {
  input.MainTitle = "Undiscovered oil";
  // The bar runs from column 18 to 78 and the text starts at 19, so 60 characters fill it to its
  // last cell.
  input.XAxisTitle = std::string(60, 'x');
  DrawLabellingScreen(pc(), input);
  // Window row r is screen row r + 2.
  struct Expected {
    int column, screen_row;
    std::string text;
    int fg, bg;
  };
  const Expected cells[] = {
      {40, 3, "Graph labelling input", 14, 0},
      {28, 16, "CTRL-G to view the graph", 14, 0},
      {6, 4, "Main title", 15, 0},
      {7, 6, "Sub title", 15, 0},
      {4, 22, "X-axis title", 15, 0},
      {64, 10, "Estimates", 15, 0},
      {67, 11, "box", 15, 0},
      {25, 13, "Graph plotting area", 15, 0},
      {1, 11, "Probability", 15, 0},
      {12, 8, "1\xDA\xC4", 15, 0},
      {57, 8, "\xC4\xC2\xC4", 15, 0},
      {77, 8, "\xC4\xBF", 15, 0},
      {58, 12, "\xB3", 15, 0},
      {58, 13, "\xC0\xC4", 15, 0},
      {77, 13, "\xC4\xB4", 15, 0},
      {78, 19, "\xB3", 15, 0},
      {12, 20, "0\xC0\xC4", 15, 0},
      {78, 20, "\xD9", 15, 0},
      {18, 4, " Undiscovered oil ", 0, 2},
      {18, 6, " ", 0, 2},
      {78, 6, " ", 0, 2},
      {19, 22, std::string(60, 'x'), 0, 2},
  };
  for (const Expected& expected : cells) {
    SCOPED_TRACE(expected.text);
    const int length = static_cast<int>(expected.text.size());
    EXPECT_EQ(test.Row(expected.screen_row, expected.column, length), expected.text);
    // The text is compared over its whole length, the colours on its first cell only.
    const platform::Cell& cell = console().At(expected.column, expected.screen_row);
    EXPECT_EQ(cell.fg, expected.fg);
    EXPECT_EQ(cell.bg, expected.bg);
  }
  EXPECT_EQ(console().At(58, 14).ch, ' ');  // the estimates box ends on window row 11
  EXPECT_EQ(console().At(79, 6).bg, 0);     // the bars are 61 cells long
}

struct RingCase {
  const char* name;
  std::function<void(platform::ScriptedKeyboard&)> keys;
  int row;          // window row of the field the cursor ends on
  int column = 19;  // the cursor's column there
};

TEST_F(LabellingScreenTest, FieldsFormARing) {
  // The ring is main title (row 2), sub title (row 4), X-axis title (row 20), then main again. In
  // the last case typing ab moves the cursor from 19 to 21, Left and Right cancel out, and Delete
  // at the end of the text changes nothing.
  const RingCase cases[] = {
      {"start", [](auto&) {}, 2},
      {"return", [](auto& k) { k.Return(); }, 4},
      {"return twice", [](auto& k) { k.Return().Return(); }, 20},
      {"return three times", [](auto& k) { k.Return().Return().Return(); }, 2},
      {"down", [](auto& k) { k.Down(); }, 4},
      {"tab tab", [](auto& k) { k.Tab().Tab(); }, 20},
      {"up from main", [](auto& k) { k.Up(); }, 20},
      {"up up", [](auto& k) { k.Up().Up(); }, 4},
      {"down then up", [](auto& k) { k.Down().Up(); }, 2},
      {"down from x-axis", [](auto& k) { k.Up().Down(); }, 2},
      {"keys inside the field stay", [](auto& k) { k.Type("ab").Left().Right().Delete(); }, 2,
       21},
  };
  for (const RingCase& ring : cases) {
    SCOPED_TRACE(ring.name);
    form = EditorForm::kLabelling;
    ring.keys(keys());
    // False is the wanted result: none of these keys may leave the form.
    EXPECT_FALSE(RunLabelling());
    EXPECT_EQ(form, EditorForm::kLabelling);
    EXPECT_EQ(Cursor(), std::make_pair(ring.column, ring.row));
  }
}

TEST_F(LabellingScreenTest, EscapeAndPageDownLeaveWithTheTitlesEdited) {
  keys().Type("Oil").Return().Type("Basin A").Escape();
  EXPECT_TRUE(RunLabelling());
  EXPECT_EQ(form, EditorForm::kNone);
  EXPECT_EQ(input.MainTitle, "Oil");
  EXPECT_EQ(input.SubTitle, "Basin A");

  form = EditorForm::kLabelling;
  keys().Down().Down().Type("Millions of barrels").PageDown();
  EXPECT_TRUE(RunLabelling());
  EXPECT_EQ(form, EditorForm::kNumeric);
  EXPECT_EQ(input.XAxisTitle, "Millions of barrels");
  EXPECT_EQ(input.MainTitle, "Oil");  // each entry starts on the main title
}

TEST_F(LabellingScreenTest, PageUpShowsNoPreviousScreenUntilTheNextKey) {
  keys().Return().PageUp();
  EXPECT_FALSE(RunLabelling());
  ExpectMessage("No previous screen");
  EXPECT_EQ(test.speaker().Beeps(), 1);
  EXPECT_EQ(Cursor(), std::make_pair(19, 4));  // same field

  keys().Type("s");
  EXPECT_FALSE(RunLabelling());
  ExpectMessage("");
}

TEST_F(LabellingScreenTest, ViewRedrawsTheFrameAndFormAndKeepsTheField) {
  // A loaded file may hold parameters that fail the numeric checks; the
  // view is called with them as they are and the form comes back whole.
  input.Curves[0].ShiftText = "10";
  input.Curves[0].F95Text = "abc";
  keys().Type("T").Down().Code(7).Type(" ");  // the key that ends the view
  // False because the view takes the space and the form then waits again with no keys left.
  EXPECT_FALSE(RunLabelling());
  EXPECT_EQ(form, EditorForm::kLabelling);
  EXPECT_EQ(test.Row(1, 1, 18), "  Editing file :  ");
  EXPECT_EQ(test.Row(3, 40, 21), "Graph labelling input");
  EXPECT_EQ(test.Row(4, 19, 1), "T");
  EXPECT_EQ(Cursor(), std::make_pair(19, 4));
  // The working window must be set again after the view: window row r is screen row r + 2 only
  // while the window starts at row 3.
  EXPECT_EQ(console().CurrentWindow(), (platform::Window{1, 3, 80, 23}));
}

}  // namespace
}  // namespace dorvak
