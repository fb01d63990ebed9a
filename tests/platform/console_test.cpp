/*
 * Checks a text screen whose writes, clearing and cursor moves stay inside a window set in screen
 * cells.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Console, WritesWrapAndScrollInsideTheWindow) {
  Console console;
  console.SetWindow(11, 3, 20, 4);  // 10 x 2 cells
  console.SetTextColour(14);
  console.Write("0123456789ab");  // wraps after 10
  // RowText takes the row first, At the column first.
  EXPECT_EQ(console.RowText(3, 11, 10), "0123456789");
  EXPECT_EQ(console.RowText(4, 11, 2), "ab");
  EXPECT_EQ(console.At(11, 3).fg, 14);
  console.Write("\r\nxyz");  // past the last row: the window scrolls
  EXPECT_EQ(console.RowText(3, 11, 2), "ab");
  EXPECT_EQ(console.RowText(4, 11, 3), "xyz");
  EXPECT_EQ(console.At(10, 3).ch, ' ');  // outside the window untouched
}

TEST(Console, ClearsInTheCurrentBackground) {
  Console console;
  console.SetWindow(1, 3, 80, 23);
  console.SetBackground(3);
  console.ClearWindow();
  EXPECT_EQ(console.At(1, 3).bg, 3);
  EXPECT_EQ(console.At(1, 2).bg, 0);
  console.GotoXY(5, 2);
  EXPECT_EQ(console.CursorColumn(), 5);
  // GotoXY counts from the window's corner, the cursor queries from the screen's: window row 2 is
  // screen row 3 + 2 - 1 = 4.
  EXPECT_EQ(console.CursorRow(), 4);
  console.SetBackground(1);
  console.ClearToEndOfLine();
  EXPECT_EQ(console.At(4, 4).bg, 3);
  EXPECT_EQ(console.At(5, 4).bg, 1);
  EXPECT_EQ(console.At(80, 4).bg, 1);
}

}  // namespace
}  // namespace platform
