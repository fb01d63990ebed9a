/*
 * Runs the colour, beep, message and key-waiting helpers on a simulated PC and checks the screen
 * cells, cursor, speaker, clock and unread keys they leave behind. ShowError returns at once with
 * the blinking colours still set, and ClearMessageLine must follow to remove them. ShowLoadWarning
 * instead waits for a key and goes back to plain colours by itself.
 */
#include "console/console_conventions.h"

#include <gtest/gtest.h>

#include <string>  // for string

#include "tests/support/test_pc.h"

namespace dorvak {
namespace {

using platform::TextColours;
using testing_support::TestPc;

// Plain uses the colour as the foreground on black. Reverse and blinking use it as the background
// without its bright bit, so 10 becomes 2 and 15 becomes 7.
TEST(ColoursTest, SetTheThreeColourRoles) {
  TestPc t;
  struct Case {
    void (*set)(Pc&, int);
    int colour;
    TextColours expected;
  };
  const Case cases[] = {
      {SetPlainColours, 10, {10, 0, false}},    {SetPlainColours, 15, {15, 0, false}},
      {SetReverseColours, 10, {0, 2, false}},   {SetReverseColours, 11, {0, 3, false}},
      {SetReverseColours, 15, {0, 7, false}},   {SetReverseColours, 14, {0, 6, false}},
      {SetBlinkingColours, 15, {0, 7, true}},
  };
  for (const Case& c : cases) {
    // No case expects foreground 4 or background 5, and blink starts on, so a setter that leaves
    // one of these unset is caught.
    t.console().SetColours({4, 5, true});
    c.set(t.pc(), c.colour);
    EXPECT_EQ(t.console().Colours(), c.expected) << "colour " << c.colour;
  }
}

TEST(BeepTest, SoundsOneHundredHertzForThreeHundredMilliseconds) {
  TestPc t;
  Beep(t.pc());
  EXPECT_EQ(t.speaker().Beeps(), 1);
  EXPECT_EQ(t.clock().WaitedMilliseconds(), 300);
}

TEST(ShowErrorTest, CentresTheBlinkingMessageOnTheMessageRow) {
  struct Case {
    std::string message;
    int column;
  };
  // The text gets two blanks on each side and starts at 40 minus half the width: 18 + 4 = 22 gives
  // 40 - 11 = 29, and 29 + 4 = 33 gives 40 - 16 = 24.
  for (const Case& c : {Case{"No previous screen", 29}, Case{"F95 and F05 are too far apart", 24}}) {
    TestPc t;
    ShowError(t.pc(), c.message);
    EXPECT_EQ(t.Row(kMessageRow, c.column, static_cast<int>(c.message.size()) + 4),
              "  " + c.message + "  ");
    EXPECT_EQ(t.console().At(c.column - 1, kMessageRow).bg, 0);
    const platform::Cell cell = t.console().At(c.column + 2, kMessageRow);
    EXPECT_EQ(cell.fg, 0);
    EXPECT_EQ(cell.bg, 7);
    EXPECT_TRUE(cell.blink);
    EXPECT_EQ(t.speaker().Beeps(), 1);
    EXPECT_EQ(t.keys().Remaining(), 0u);  // does not wait
    // The blinking colours stay until the message line is cleared.
    EXPECT_EQ(t.console().Colours(), (TextColours{0, 7, true}));
  }
}

// The first message covers columns 24 to 56 and the second only 29 to 50, so "  F95" and "part  "
// remain at the ends.
TEST(ShowErrorTest, ASecondShorterMessageLeavesTheEndsOfTheFirst) {
  TestPc t;
  ShowError(t.pc(), "F95 and F05 are too far apart");
  ShowError(t.pc(), "No previous screen");
  EXPECT_EQ(t.Row(kMessageRow, 24, 33), "  F95  No previous screen  part  ");
  // The two numbers are the column and row where the cursor is left after the row is blanked.
  ClearMessageLine(t.pc(), 5, 7);
  EXPECT_EQ(t.Row(kMessageRow), std::string(80, ' '));
  EXPECT_FALSE(t.console().At(30, kMessageRow).blink);
  EXPECT_EQ(t.console().Colours(), (TextColours{0, 2, false}));
  EXPECT_EQ(t.console().WhereX(), 5);
  EXPECT_EQ(t.console().WhereY(), 7);
}

TEST(ShowLoadWarningTest, CentresOnRowTwentyFourAndWaitsForAKey) {
  TestPc t;
  t.console().GotoXY(1, 24);
  t.console().Write("old text on the warning row");
  t.keys().Type("k");
  ShowLoadWarning(t.pc(), "Non-increasing Shift, F95, F05");
  // The message of 30 characters grows to 60 with its blanks and prompt, so it starts at column 10
  // and the echoed key lands in column 70.
  EXPECT_EQ(t.Row(24, 10, 61),
            "  Non-increasing Shift, F95, F05 - any key to continue ...  k");
  EXPECT_EQ(t.Row(24, 1, 9), std::string(9, ' '));
  EXPECT_EQ(t.console().At(1, 24).bg, 0);  // cleared before the blinking colours
  EXPECT_FALSE(t.console().At(1, 24).blink);
  EXPECT_TRUE(t.console().At(10, 24).blink);
  EXPECT_EQ(t.console().At(70, 24).fg, 10);  // the echoed key is plain
  EXPECT_EQ(t.console().Colours(), (TextColours{10, 0, false}));
  EXPECT_EQ(t.speaker().Beeps(), 1);
}

TEST(ShowLoadWarningTest, CutsTheMessageAtSixtyAndTakesAnExtendedKeyWhole) {
  TestPc t;
  // Down is queued as two codes, a zero and a scan code. Taking only the zero would leave two
  // codes unread instead of one.
  t.keys().Down().Type("x");
  ShowLoadWarning(t.pc(), std::string(70, 'm'));
  // This makes 2 + 60 + 28 = 90 characters, more than a row, so the text starts at column 1 and
  // its last ten run on into row 25.
  const std::string written = "  " + std::string(60, 'm') + " - any key to continue ...  ";
  EXPECT_EQ(t.Row(24), written.substr(0, 80));
  EXPECT_EQ(t.Row(25, 1, 10), written.substr(80));
  EXPECT_EQ(t.keys().Remaining(), 1u);  // the scan code went with its zero
}

TEST(WaitForReturnTest, EchoesUntilReturnAndEatsExtendedKeys) {
  TestPc t;
  t.console().GotoXY(1, 5);
  // The first two BackSpaces remove "ab" and the third finds nothing to remove. Left and code 1
  // leave no mark and no beep, and the five letters of "after" stay unread behind Return.
  t.keys().Type("ab").Code(8).Code(8).Code(8).Type("xy").Left().Code(1).Return().Type("after");
  WaitForReturn(t.pc());
  EXPECT_EQ(t.Row(5, 1, 4), "xy  ");
  EXPECT_EQ(t.keys().Remaining(), 5u);
  EXPECT_EQ(t.console().WhereY(), 6);
  EXPECT_EQ(t.speaker().Beeps(), 0);
}

}  // namespace
}  // namespace dorvak
