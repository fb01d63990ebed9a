/*
 * Exercises the form for the two curves' numbers in three ways: drawing it, playing key scripts
 * into it, and calling the check of whole curves directly. In the scripts, leaving a field checks
 * its own text, and keys such as ESC, TAB and CTRL-G can then be held back by a check of a whole
 * curve. Curve 2 takes part only while CurveCount is 2, and its last three parameters switch it on
 * and off. The cursor column tells the curve, 25 for the first and 62 for the second; the window
 * row tells the field, 7 probability, 9 shift, 11 F95 and 13 F05.
 */
#include "editor/numeric_screen.h"

#include <gtest/gtest.h>

#include <functional>  // for function
#include <string>      // for string

#include "editor/numeric_checks.h"
#include "tests/editor/editor_fixture.h"

namespace dorvak {
namespace {

class NumericScreenTest : public EditorTest {
 protected:
  // The base fixture starts on the labelling form. The screen reports where to go next by changing
  // this variable, so a run that stays must find it numeric from the start.
  NumericScreenTest() { form = EditorForm::kNumeric; }

  // Curve 2 shown, with valid parameters.
  void TwoCurves() {
    input.CurveCount = 2;
    // F95 3, F05 30, probability 0.5, shift 1: the order 1 < 3 < 30 holds and the ratio is 10, so
    // the curve passes until a test alters it.
    input.Curves[1] = CurveInput{"3", "30", "0.5", "1"};
  }

  // Screen cell colours at a window position.
  const platform::Cell& CellAt(int x, int window_row) {
    return console().At(x, window_row + 2);
  }
};

using Keys = std::function<void(platform::ScriptedKeyboard&)>;

// Replaces the current field's text and leaves it with `leave`.
Keys Enter(const std::string& text, Keys leave) {
  // Both values are captured by copy because the returned function runs after this call has ended.
  // KeyClear comes first since the field already holds a text that the typed one must replace, not
  // join.
  return [text, leave](platform::ScriptedKeyboard& k) {
    k.Code(KeyClear).Type(text);
    leave(k);
  };
}
// Nest calls for longer scripts: Then(kDown, Then(kDown, x)) plays x on the F95 field, two below
// the probability.
Keys Then(Keys first, Keys second) {
  return [first, second](platform::ScriptedKeyboard& k) {
    first(k);
    second(k);
  };
}
const Keys kDown = [](platform::ScriptedKeyboard& k) { k.Down(); };
const Keys kUp = [](platform::ScriptedKeyboard& k) { k.Up(); };
const Keys kReturn = [](platform::ScriptedKeyboard& k) { k.Return(); };
const Keys kTab = [](platform::ScriptedKeyboard& k) { k.Tab(); };
const Keys kEscape = [](platform::ScriptedKeyboard& k) { k.Escape(); };

TEST_F(NumericScreenTest, DrawsLabelsBarsAndTextsWithCurve2Off) {
  // The member order is F95, F05, probability, shift, not the order on screen, so 12.5 shows on
  // row 11, 800 on 13, 0.3 on 7 and 2 on 9.
  input.Curves[0] = CurveInput{"12.5", "800", "0.3", "2"};
  DrawNumericScreen(pc(), input);
  struct Expected {
    int x, row;
    std::string text;
    int fg, bg;
  };
  const Expected cells[] = {
      {26, 1, "Numeric input parameters for", 14, 0},
      {8, 2, "Lognormal complementary cumulative probability distribution curves", 14, 0},
      {28, 18, "CTRL-G to view the graph", 14, 0},
      {24, 4, "Curve #1", 15, 0},
      {61, 4, "Curve #2", 15, 0},
      {24, 5, std::string(8, '\xCD'), 15, 0},
      {37, 5, "\x11\xC4 color of graph", 11, 0},
      {3, 7, "Marginal probability", 14, 0},
      {40, 7, "Marginal probability", 14, 0},
      {8, 9, "Shift parameter", 14, 0},
      {45, 9, "Shift parameter", 14, 0},
      {11, 11, "F95 fractile", 14, 0},
      {48, 13, "F05 fractile", 14, 0},
      {24, 7, " 0.3       ", 0, 2},
      {24, 9, " 2         ", 0, 2},
      {24, 11, " 12.5      ", 0, 2},
      {24, 13, " 800       ", 0, 2},
      {61, 7, " 1         ", 0, 2},
      {61, 13, " 0         ", 0, 2},
      {40, 15, "No Curve #2 appears on the graph if", 11, 0},
      {40, 16, "its last 3 parameters are all zeros.", 11, 0},
  };
  for (const Expected& expected : cells) {
    SCOPED_TRACE(expected.text);
    EXPECT_EQ(test.Row(expected.row + 2, expected.x, static_cast<int>(expected.text.size())),
              expected.text);
    EXPECT_EQ(CellAt(expected.x, expected.row).fg, expected.fg);
    EXPECT_EQ(CellAt(expected.x, expected.row).bg, expected.bg);
  }
  EXPECT_EQ(CellAt(35, 7).bg, 0);  // bars are 11 cells
  // Screen row 7 is window row 5, where curve 2's marker would be; it stays blank while the curve
  // is off.
  EXPECT_EQ(test.Row(7, 55, 26), std::string(26, ' '));
}

TEST_F(NumericScreenTest, Curve2MarkerAndNoticeReplaceEachOther) {
  TwoCurves();
  DrawNumericScreen(pc(), input);
  EXPECT_EQ(test.Row(7, 55, 2), "\xC4\x10");
  EXPECT_EQ(CellAt(55, 5).fg, 11);
  EXPECT_EQ(test.Row(7, 61, 8), std::string(8, '\xCD'));
  EXPECT_EQ(CellAt(61, 5).fg, 12);
  EXPECT_EQ(CellAt(68, 5).fg, 12);
  EXPECT_EQ(test.Row(17, 40, 41), std::string(41, ' '));

  // Called on the screen as the marker left it, without a redraw, so each of the two routines has
  // to erase what the other drew.
  ShowNoCurve2Notice(pc());
  EXPECT_EQ(test.Row(7, 55, 26), std::string(26, ' '));
  EXPECT_EQ(test.Row(7, 37, 17), "\x11\xC4 color of graph");  // the caption stays
  EXPECT_EQ(test.Row(17, 40, 35), "No Curve #2 appears on the graph if");
  // Both leave the field colours set for the next field.
  EXPECT_EQ(console().Colours(), (platform::TextColours{0, 2, false}));
  ShowCurve2Marker(pc());
  EXPECT_EQ(test.Row(17, 40, 41), std::string(41, ' '));
  EXPECT_EQ(test.Row(18, 40, 41), std::string(41, ' '));
  EXPECT_EQ(console().Colours(), (platform::TextColours{0, 2, false}));
}

struct ScriptCase {
  const char* name;
  Keys keys;
  std::string message;     // "" for none
  int column, row;         // the field the cursor is on afterwards
  int beeps;               // each refusal beeps once; a check repeated beeps again
  bool two_curves = false;
};

// Each script starts on curve 1's marginal probability; the form keeps
// running and the cursor waits on the field to correct (or the next one).
TEST_F(NumericScreenTest, MessagesAndTheFieldTheCursorGoesTo) {
  const Keys to_f05 = kUp;  // up from the probability wraps to F05
  // Curve 1 starts with F95 1, F05 2, probability 1, shift 0. Shift 10 with F95 5 and F05 20
  // breaks the order, and the cursor stays on F05, where ESC was pressed. F05 1E9 over F95 1 is
  // exactly the limit and passes; 1.1E9 is refused and sends the cursor to F95. F05 equal to F95
  // fails too, as the order is strict. TAB keeps the row and changes the column. The last case
  // beeps twice: leaving the field refuses the 2, then the check on ESC refuses it again.
  const ScriptCase cases[] = {
      {"probability 1 accepted", Enter("1", kDown), "", 25, 9, 0},
      {"probability 0", Enter("0", kDown), "Zero not allowed here", 25, 7, 1},
      {"probability 1.5", Enter("1.5", kReturn), "Illegal probability", 25, 7, 1},
      {"negative", Enter("-2", kDown), "This can't be negative", 25, 7, 1},
      {"negative shift", Then(kDown, Enter("-2", kDown)), "This can't be negative", 25, 9, 1},
      {"letters", Enter("abc", kDown), "Illegal or out-of-range", 25, 7, 1},
      {"empty", Enter("", kDown), "Illegal or out-of-range", 25, 7, 1},
      {"blanks only", Enter("   ", kTab), "Illegal or out-of-range", 25, 7, 1},
      {"comma", Then(kDown, Then(kDown, Enter("1,5", kEscape))), "Illegal or out-of-range", 25,
       11, 1},
      {"blanks trimmed", Enter(" 0.5 ", kUp), "", 25, 13, 0},
      {"shift above F95 on ESC",
       Then(kDown, Then(Enter("10", kDown), Then(Enter("5", kDown), Enter("20", kEscape)))),
       "Required:  Shift < F95 < F05", 25, 13, 1},
      {"ratio exactly 1e9 passes TAB",
       Then(to_f05, Enter("1E9", kTab)), "", 62, 13, 0},
      {"ratio above 1e9 on ESC", Then(to_f05, Enter("1.1E9", kEscape)),
       "F95 and F05 are too far apart", 25, 11, 1},
      {"TAB from curve 1 F05", Then(to_f05, kTab), "", 62, 13, 0},
      {"TAB back from curve 2", Then(kTab, kTab), "", 25, 7, 0},
      {"TAB with curve 1 failing stays", Then(to_f05, Enter("0.5", kTab)),
       "Required:  Shift < F95 < F05", 25, 13, 1},
      {"page down", [](auto& k) { k.PageDown(); }, "No following screen", 25, 7, 1},
      {"view with a failing curve stays", Then(to_f05, Enter("1", [](auto& k) { k.Code(7); })),
       "Required:  Shift < F95 < F05", 25, 13, 1},
      {"curve 2 checked on ESC",
       [](auto& k) { k.Tab().Up().Code(KeyClear).Type("1").Escape(); },
       "Required:  Shift < F95 < F05", 62, 13, 1, true},
      {"curve 2 probability refused, then checked again on ESC",
       [](auto& k) { k.Tab().Code(KeyClear).Type("2").Escape(); }, "Illegal probability", 62, 7,
       2, true},
  };
  for (const ScriptCase& script : cases) {
    SCOPED_TRACE(script.name);
    // The edits of one case must not reach the next, so the input is reset first; curve 2 is
    // switched on after that, or the reset would undo it.
    SetDefaultInput(input);
    if (script.two_curves) TwoCurves();
    form = EditorForm::kNumeric;
    test.speaker().Reset();
    script.keys(keys());
    EXPECT_FALSE(RunNumeric()) << "the form was left";
    EXPECT_EQ(form, EditorForm::kNumeric);
    ExpectMessage(script.message);
    EXPECT_EQ(Cursor(), std::make_pair(script.column, script.row));
    EXPECT_EQ(test.speaker().Beeps(), script.beeps);
  }
}

TEST_F(NumericScreenTest, LeavingKeys) {
  keys().Code(KeyClear).Type(" 0.5 ").Escape();
  EXPECT_TRUE(RunNumeric());
  EXPECT_EQ(form, EditorForm::kNone);
  EXPECT_EQ(input.Curves[0].MPText, "0.5");  // stored trimmed

  form = EditorForm::kNumeric;
  keys().Down().PageUp();
  EXPECT_TRUE(RunNumeric());
  EXPECT_EQ(form, EditorForm::kLabelling);

  // The view comes back to the same field with the frame and form redrawn.
  form = EditorForm::kNumeric;
  keys().Down().Code(7).Type(" ");  // the key that ends the view
  EXPECT_FALSE(RunNumeric());
  EXPECT_EQ(Cursor(), std::make_pair(25, 9));
  EXPECT_EQ(test.Row(1, 1, 18), "  Editing file :  ");
  EXPECT_EQ(test.Row(3, 26, 28), "Numeric input parameters for");
  EXPECT_EQ(test.speaker().Beeps(), 0);
}

TEST_F(NumericScreenTest, TypingAnF95ForCurve2TurnsItOnAndZerosTurnItOff) {
  input.Curves[1].MPText = "0.4";
  // Curve 1's fractiles leave curve 2 alone.
  keys().Down().Down().Code(KeyClear).Type("3").Down().Code(KeyClear).Type("30").Down();
  EXPECT_FALSE(RunNumeric());
  // Curve 2's last three parameters are still zeros, so it stays off although its probability is
  // 0.4 and curve 1 now has F95 3 and F05 30.
  EXPECT_EQ(input.CurveCount, 1);
  EXPECT_EQ(test.Row(17, 40, 35), "No Curve #2 appears on the graph if");

  // To curve 2's F95, type 3: curve 2 is on; ESC then checks it first.
  keys().Tab().Down().Down().Code(KeyClear).Type("3").Escape();
  EXPECT_FALSE(RunNumeric());
  // The 3 switched the curve on before ESC checked it: 0 < 3 holds but 3 < 0 does not, so the form
  // stays open on the F95 just typed.
  EXPECT_EQ(input.CurveCount, 2);
  EXPECT_EQ(test.Row(7, 61, 8), std::string(8, '\xCD'));
  EXPECT_EQ(CellAt(61, 5).fg, 12);
  EXPECT_EQ(test.Row(17, 40, 35), std::string(35, ' '));
  ExpectMessage("Required:  Shift < F95 < F05");  // F05 is still 0
  EXPECT_EQ(Cursor(), std::make_pair(62, 11));

  // Each run enters the form anew, on curve 1's probability.
  // Zero the F95 again and TAB away: off, with the notice; its probability
  // stays.
  keys().Tab().Down().Down().Code(KeyClear).Type("0").Tab();
  EXPECT_FALSE(RunNumeric());
  EXPECT_EQ(input.CurveCount, 1);
  EXPECT_EQ(test.Row(17, 40, 35), "No Curve #2 appears on the graph if");
  EXPECT_EQ(test.Row(7, 55, 26), std::string(26, ' '));
  EXPECT_EQ(Cursor(), std::make_pair(25, 11));
  EXPECT_EQ(input.Curves[1], (CurveInput{"0", "0", "0.4", "0"}));

  // On again through its F05, then off by zeros on ESC: the form is left.
  keys().Tab().Down().Down().Down().Code(KeyClear).Type("40").Up().Escape();
  EXPECT_FALSE(RunNumeric());
  // F05 40 switches the curve on, but with F95 and shift both 0 the order 0 < 0 < 40 fails and ESC
  // can't leave.
  EXPECT_EQ(input.CurveCount, 2);
  ExpectMessage("Required:  Shift < F95 < F05");
  keys().Tab().Down().Down().Down().Code(KeyClear).Type("0").Escape();
  // With F05 back at 0 curve 2 is off again, and curve 1 passes with 0 < 3 < 30, so ESC leaves.
  EXPECT_TRUE(RunNumeric());
  EXPECT_EQ(form, EditorForm::kNone);
  EXPECT_EQ(input.CurveCount, 1);
  EXPECT_EQ(test.Row(17, 40, 35), "No Curve #2 appears on the graph if");
}

TEST_F(NumericScreenTest, Curve2OffIsLeftWithoutChecks) {
  input.Curves[1] = CurveInput{"9", "1", "1", "0"};  // would fail the order
  // Editing just the probability does not switch curve 2 on, even though its F95 of 9 and F05 of 1
  // are not zero.
  keys().Tab().Code(KeyClear).Type("0.7").Tab().Escape();
  EXPECT_TRUE(RunNumeric());
  EXPECT_EQ(input.CurveCount, 1);
  EXPECT_EQ(input.Curves[1].MPText, "0.7");
  EXPECT_EQ(test.speaker().Beeps(), 0);
}

struct CheckCase {
  const char* name;
  int curve_count;
  CurveInput curve1, curve2;  // F95, F05, MP, shift
  std::string message;
  int column, row;  // where the cursor goes; {0, 0} when all pass
  int curve_count_after;
};

// The checks on texts the form itself never leaves behind but a loaded file
// can hold, and the order in which the two curves are checked.
TEST_F(NumericScreenTest, CheckAllCurvesReportsOneFailureAndWhereToCorrectIt) {
  const CurveInput good{"1", "2", "1", "0"};
  // A row of 0 beside a column names the curve but no field: an order failure and an empty shift
  // or F05 give this, while a ratio failure gives F95's row 11. The text x counts as 0, so 0 < 0
  // fails. F95 0 with shift -1 passes the order, -1 < 0 < 5, and is caught by the ratio check
  // instead. The order -10 < -5 < -1 passes both. Where both curves are wrong, curve 2's
  // probability is the one reported.
  const CheckCase cases[] = {
      {"both good", 2, good, {"5", "50", "0.5", "1"}, "", 0, 0, 2},
      {"empty probability", 1, {"1", "2", "", "0"}, good, "Illegal real value", 25, 7, 1},
      {"empty shift", 1, {"1", "2", "1", ""}, good, "Illegal real value", 25, 0, 1},
      {"empty F05", 1, {"1", "", "1", "0"}, good, "Illegal real value", 25, 0, 1},
      {"probability 0 from a file", 1, {"1", "2", "0", "0"}, good, "Zero not allowed here", 25,
       7, 1},
      {"not a number counts as 0", 1, {"x", "2", "1", "0"}, good,
       "Required:  Shift < F95 < F05", 25, 0, 1},
      {"equal fractiles", 1, {"2", "2", "1", "0"}, good, "Required:  Shift < F95 < F05", 25, 0,
       1},
      {"ratio exactly 1e9", 1, {"1", "1E9", "1", "0"}, good, "", 0, 0, 1},
      {"ratio above 1e9", 1, {"1", "1.1E9", "1", "0"}, good, "F95 and F05 are too far apart", 25,
       11, 1},
      {"F95 zero with a negative shift", 1, {"0", "5", "1", "-1"}, good,
       "F95 and F05 are too far apart", 25, 11, 1},
      {"negative fractiles", 1, {"-5", "-1", "1", "-10"}, good, "", 0, 0, 1},
      {"curve 2 first", 2, {"2", "2", "1", "0"}, {"1", "2", "2", "0"}, "Illegal probability", 62,
       7, 2},
      {"curve 2 spread", 2, good, {"1", "2E9", "1", "0"}, "F95 and F05 are too far apart", 62,
       11, 2},
      {"curve 2 zeros turn it off", 2, good, {"0", "0", "0.2", "0"}, "", 0, 0, 1},
      {"curve 2 off is not checked", 1, good, {"", "", "", ""}, "", 0, 0, 1},
  };
  for (const CheckCase& check : cases) {
    SCOPED_TRACE(check.name);
    // Drawn before the case's values go in, so the bars show earlier texts; what counts below is
    // the message, the beeps and the values handed back.
    DrawNumericScreen(pc(), input);
    input.CurveCount = check.curve_count;
    input.Curves = {check.curve1, check.curve2};
    int column = 0;
    int row = 0;
    bool failed = false;
    test.speaker().Reset();
    CheckAllCurves(pc(), input, column, row, failed);
    EXPECT_EQ(failed, !check.message.empty());
    if (!check.message.empty()) ExpectMessage(check.message);
    EXPECT_EQ(test.speaker().Beeps(), check.message.empty() ? 0 : 1);
    EXPECT_EQ(std::make_pair(column, row), std::make_pair(check.column, check.row));
    // The count is a result as well: a curve 2 whose last three parameters are zeros takes it from
    // 2 to 1 during the check.
    EXPECT_EQ(input.CurveCount, check.curve_count_after);
  }
}

}  // namespace
}  // namespace dorvak
