#include "platform/terminal/terminal_display.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/characters/cp437.h"
#include "platform/characters/locale_charset.h"

namespace platform {
namespace {

// An in-process terminal that shows what the display's bytes draw.
class Screen {
 public:
  explicit Screen(int rows = kScreenRows, int columns = kScreenColumns, bool utf8 = true)
      : vt_(vterm_new(rows, columns), vterm_free), rows_(rows) {
    vterm_set_utf8(vt_.get(), utf8 ? 1 : 0);
    screen_ = vterm_obtain_screen(vt_.get());
    vterm_screen_reset(screen_, 1);
  }
  void Feed(const std::string& bytes) { vterm_input_write(vt_.get(), bytes.data(), bytes.size()); }

  // PC colour number of a libvterm colour (ANSI index or VGA 24-bit).
  static int PcColour(VTermColor colour) {
    static constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16)
      return kPcOfAnsi[colour.indexed.idx & 7] | (colour.indexed.idx & 8);
    if (VTERM_COLOR_IS_RGB(&colour)) {
      const int r = colour.rgb.red, g = colour.rgb.green, b = colour.rgb.blue;
      static constexpr int kVga[16][3] = {
          {0, 0, 0},       {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
          {170, 0, 0},     {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
          {85, 85, 85},    {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
          {255, 85, 85},   {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
      for (int i = 0; i < 16; ++i)
        if (kVga[i][0] == r && kVga[i][1] == g && kVga[i][2] == b) return i;
    }
    return -1;
  }

  // Compares every cell and the cursor with the console.
  void ExpectShows(const Console& console) const {
    for (int row = 1; row <= rows_; ++row)
      for (int column = 1; column <= kScreenColumns; ++column) {
        VTermScreenCell cell;
        vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
        const Cell& want = console.At(column, row);
        const char32_t glyph = ShownAs(Cp437ToUnicode(want.ch));
        ASSERT_EQ(cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]), glyph)
            << column << "," << row;
        // A blank shows no foreground colour.
        const bool blank = (want.ch == ' ' || want.ch == 0 || want.ch == 255) && !want.blink;
        if (!blank) {
          ASSERT_EQ(PcColour(cell.fg), want.fg) << column << "," << row;
        }
        ASSERT_EQ(PcColour(cell.bg), want.bg) << column << "," << row;
        ASSERT_EQ(cell.attrs.blink != 0, want.blink) << column << "," << row;
      }
    VTermPos cursor;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &cursor);
    EXPECT_EQ(cursor.col + 1, console.CursorColumn());
    EXPECT_EQ(cursor.row + 1, console.CursorRow());
  }

  // What the line-drawing set shows for a character the display sends
  // through it, for the checks of a terminal that is not in UTF-8.
  std::function<char32_t(char32_t)> ShownAs = [](char32_t c) { return c; };

 private:
  std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
  VTermScreen* screen_;
  int rows_;
};

// A screen like the program's: colours, a box with line characters, a
// blinking message, the last cell of the screen, every code page 437 byte.
void DrawSample(Console& console) {
  console.SetTextColour(10);
  console.ClearWindow();
  console.SetWindow(16, 2, 63, 11);
  console.SetBackground(3);
  console.SetTextColour(0);
  console.ClearWindow();
  console.GotoXY(1, 7);
  console.Write(std::string(48, '\xcd'));
  console.SetWindow(1, 1, 80, 25);
  console.GotoXY(1, 13);
  for (int code = 0; code < 256; ++code)
    if (code != 7 && code != 8 && code != 10 && code != 13)
      console.WriteChar(static_cast<std::uint8_t>(code));
  console.GotoXY(30, 21);
  console.SetBackground(7);
  console.SetTextColour(0, true);
  console.Write("  Error  ");
  console.GotoXY(80, 25);
  console.SetBackground(2);
  console.SetTextColour(15);
  console.Write("\xdb");
  console.GotoXY(19, 24);
}

TEST(TerminalDisplay, TheTerminalShowsTheConsoleInBothColourModes) {
  // A terminal of exactly 80 x 25 holds a pending wrap after column 80; a
  // larger one does not.
  const struct {
    bool true_colour;
    int rows, columns;
  } terminals[] = {{false, kScreenRows, kScreenColumns}, {true, kScreenRows, kScreenColumns},
                   {false, 30, 100}, {true, 30, 100}};
  for (const auto [true_colour, rows, columns] : terminals) {
    SCOPED_TRACE(std::string(true_colour ? "24-bit " : "16 colours ") + std::to_string(columns));
    Console console;
    TerminalDisplay display(true_colour);
    Screen screen(rows, columns);
    screen.Feed(display.Update(console));
    screen.ExpectShows(console);

    DrawSample(console);
    screen.Feed(display.Update(console));
    screen.ExpectShows(console);

    // Changes after that: a typed character, a cleared line, a moved cursor.
    console.GotoXY(19, 24);
    console.SetBackground(2);
    console.SetTextColour(0);
    console.Write("T");
    console.GotoXY(1, 21);
    console.SetBackground(0);
    console.ClearToEndOfLine();
    console.GotoXY(5, 3);
    screen.Feed(display.Update(console));
    screen.ExpectShows(console);

    // A resize or a picture: everything is drawn again.
    display.Invalidate();
    Screen fresh(rows, columns);
    fresh.Feed(display.Update(console));
    fresh.ExpectShows(console);
  }
}

TEST(TerminalDisplay, WritesOnlyWhatChanged) {
  Console console;
  TerminalDisplay display(true);
  DrawSample(console);
  const std::size_t full = display.Update(console).size();
  EXPECT_GT(full, 2000u);
  EXPECT_EQ(display.Update(console), "");  // nothing changed, nothing sent

  // A character typed where the cursor stands, then the cursor after it.
  console.SetBackground(2);
  console.SetTextColour(0);
  console.Write("a");
  const std::string typed = display.Update(console);
  EXPECT_LE(typed.size(), 40u) << typed;
  // The same colours again: the character alone.
  console.Write("b");
  EXPECT_EQ(display.Update(console), "b");
}

// A form like the editor's: a 60-character field in black on green, and an
// error message on the message row.
void DrawForm(Console& console) {
  console.SetTextColour(10);
  console.ClearWindow();
  console.GotoXY(3, 5);
  console.Write("Title:");
  console.GotoXY(11, 5);
  console.SetBackground(2);
  console.SetTextColour(0);
  console.Write(std::string(60, ' '));
  console.GotoXY(11, 5);
  console.Write("The Nordsee field assessment of the year nineteen ninety-two");
  console.GotoXY(24, 21);
  console.SetBackground(7);
  console.SetTextColour(0, true);
  console.Write("  F95 and F05 are too far apart  ");
}

// The line editor's way of writing a field again: blanks, then the text.
void RewriteField(Console& console, const std::string& text, int cursor_place) {
  console.SetBackground(2);
  console.SetTextColour(0);
  console.GotoXY(11, 5);
  console.Write(std::string(60, ' '));
  console.GotoXY(11, 5);
  console.Write(text);
  console.GotoXY(10 + cursor_place, 5);
}

TEST(TerminalDisplay, FieldEditsUseTheTerminalsEditingControls) {
  Console console;
  DrawForm(console);
  for (const bool with_controls : {true, false}) {
    SCOPED_TRACE(with_controls ? "xterm controls" : "cursor moves only");
    Console edited = console;
    Screen screen;
    TerminalDisplay display(false, TerminalCharset(),
                            with_controls ? TerminalCapabilities::Xterm()
                                          : TerminalCapabilities::Plain());
    screen.Feed(display.Update(edited));
    screen.ExpectShows(edited);
    std::string text = "The Nordsee field assessment of the year nineteen ninety-two";
    struct Step {
      const char* what;
      std::function<void(Console&)> edit;
      std::size_t at_most;  // bytes, with the controls
    };
    const Step steps[] = {
        {"the message row cleared",
         [](Console& c) {
           c.GotoXY(1, 21);
           c.SetTextColour(10);
           c.SetBackground(0);
           c.ClearToEndOfLine();
           c.SetBackground(2);
           c.SetTextColour(0);
           c.GotoXY(11, 5);
         },
         30},
        {"a character typed in front of the full field",
         [&text](Console& c) {
           text = "x" + text.substr(0, 59);
           RewriteField(c, text, 2);
         },
         40},
        {"the character deleted again",
         [&text](Console& c) {
           text = text.substr(1);
           RewriteField(c, text, 1);
         },
         40},
        {"a character deleted in the middle",
         [&text](Console& c) {
           text.erase(20, 1);
           RewriteField(c, text, 21);
         },
         40},
        {"a character typed at the end",
         [&text](Console& c) {
           text += "!";
           RewriteField(c, text, 60);
         },
         10},
        {"the field emptied",
         [&text](Console& c) {
           text.clear();
           RewriteField(c, text, 1);
         },
         40},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      step.edit(edited);
      const std::string bytes = display.Update(edited);
      screen.Feed(bytes);
      screen.ExpectShows(edited);
      if (with_controls) {
        EXPECT_LE(bytes.size(), step.at_most) << bytes;
      }
    }
  }
}

// The labelling form: a full title field at column 19 of row 5, the cursor
// at it, and a box line below it; then "No previous screen" blinking on the
// message row.
void DrawForm(Console& console, const std::string& title) {
  console.SetTextColour(10);
  console.ClearWindow();
  console.GotoXY(5, 5);
  console.SetTextColour(15);
  console.Write("Main title");
  console.GotoXY(1, 12);
  console.SetTextColour(10);
  console.Write(std::string(30, '\xcd'));
  console.GotoXY(19, 5);
  console.SetBackground(2);
  console.SetTextColour(0);
  console.Write(title);
  console.GotoXY(19, 5);
}

void ShowTheError(Console& console) {
  console.GotoXY(29, 23);
  console.SetBackground(7);
  console.SetTextColour(0, true);
  console.Write("  No previous screen  ");
  console.GotoXY(19, 5);
}

// The line editor on a key typed at `place`: the message row cleared, then
// the typed character inserted and the field written again.
void TypeInFront(Console& console, std::string& title, char key, int place) {
  console.GotoXY(1, 23);
  console.SetBackground(0);
  console.SetTextColour(10);
  console.ClearToEndOfLine();
  title.insert(static_cast<std::size_t>(place - 1), 1, key);
  title.resize(60);
  console.SetBackground(2);
  console.SetTextColour(0);
  console.GotoXY(19, 5);
  console.Write(title);
  console.GotoXY(19 + place, 5);
}

// A few cells of the box line in another colour; the cursor back in the
// field at `place`.
void ChangeBoxLine(Console& console, int column, int colour, int place) {
  console.SetBackground(0);
  console.SetTextColour(colour);
  console.GotoXY(column, 12);
  console.Write("\xcd\xcd\xcd");
  console.SetBackground(2);
  console.SetTextColour(0);
  console.GotoXY(18 + place, 5);
}

TEST(TerminalDisplay, KeysAfterAnErrorAreShortAndShowTheSameCells) {
  const TerminalCapabilities xterm = TerminalCapabilities::Xterm();
  const struct {
    const char* name;
    bool true_colour;
    bool utf8;
    std::size_t first_key_at_most;
  } terminals[] = {{"16 colours", false, true, 40},
                   {"24-bit colour", true, true, 55},
                   {"16 colours, line-drawing set", false, false, 40}};
  for (const auto& terminal : terminals) {
    SCOPED_TRACE(terminal.name);
    const TerminalCharset charset =
        terminal.utf8 ? TerminalCharset()
                      : TerminalCharset(LocaleCharset("ANSI_X3.4-1968"), xterm.line_drawing_map);
    TerminalDisplay display(terminal.true_colour, charset, xterm);
    Screen screen(kScreenRows, kScreenColumns, terminal.utf8);
    if (!terminal.utf8)
      screen.ShownAs = [](char32_t c) -> char32_t { return c == U'\u2550' ? U'\u2500' : c; };
    std::string title;
    for (int i = 0; i < 60; ++i) title += static_cast<char>('a' + i % 26);
    Console console;
    DrawForm(console, title);
    screen.Feed(display.Update(console));
    ShowTheError(console);
    screen.Feed(display.Update(console));
    screen.ExpectShows(console);

    // The first key after the error, then keys that rely on the colours and
    // character set the terminal was left in: each replayed and compared.
    struct Step {
      const char* what;
      std::function<void(Console&)> edit;
    };
    const Step steps[] = {
        {"typed in front after the error", [&](Console& c) { TypeInFront(c, title, 'x', 1); }},
        {"a box line changed below", [](Console& c) { ChangeBoxLine(c, 10, 14, 2); }},
        {"typed at place 2 with the box line changed",
         [&](Console& c) {
           TypeInFront(c, title, 'y', 2);
           ChangeBoxLine(c, 14, 11, 3);
         }},
        {"the box line changed again", [](Console& c) { ChangeBoxLine(c, 20, 15, 3); }},
        {"typed at place 3", [&](Console& c) { TypeInFront(c, title, 'z', 3); }},
        {"the error again", ShowTheError},
        {"typed in front after the second error", [&](Console& c) { TypeInFront(c, title, 'w', 1); }},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      step.edit(console);
      const std::string bytes = display.Update(console);
      screen.Feed(bytes);
      screen.ExpectShows(console);
      if (std::string_view(step.what).starts_with("typed in front after")) {
        EXPECT_LE(bytes.size(), terminal.first_key_at_most) << bytes;
      }
    }
  }
}

TEST(TerminalDisplay, ATerminalOutsideUtf8GetsAsciiAndLineDrawing) {
  const TerminalCapabilities xterm = TerminalCapabilities::Xterm();
  const TerminalCharset ascii(LocaleCharset("ANSI_X3.4-1968"), xterm.line_drawing_map);
  // Every code page 437 character goes out as ASCII.
  Console sample;
  DrawSample(sample);
  for (const char c : TerminalDisplay(false, ascii, xterm).Update(sample))
    ASSERT_LT(static_cast<unsigned char>(c), 0x80u);
  // A title box: its double line comes through as the single line of the
  // line-drawing set, in its 48 cells, and the text around it stays put.
  Console box;
  box.SetTextColour(10);
  box.ClearWindow();
  box.SetWindow(16, 2, 63, 11);
  box.SetBackground(3);
  box.SetTextColour(0);
  box.ClearWindow();
  box.GotoXY(20, 4);
  box.Write("D O R V A K");
  box.GotoXY(1, 7);
  box.Write(std::string(48, '\xcd'));
  box.GotoXY(19, 9);
  box.Write("Version 92.7");
  box.SetWindow(1, 1, 80, 25);
  box.GotoXY(19, 24);
  Screen screen(kScreenRows, kScreenColumns, false);
  screen.ShownAs = [](char32_t c) -> char32_t { return c == U'\u2550' ? U'\u2500' : c; };
  screen.Feed(TerminalDisplay(false, ascii, xterm).Update(box));
  screen.ExpectShows(box);
}

TEST(TerminalDisplay, A24RowWindowShowsAllButRow25) {
  Console console;
  DrawForm(console);
  console.GotoXY(5, 24);
  console.Write("last row shown");
  Screen screen(24, 80);
  TerminalDisplay display(false, TerminalCharset(), TerminalCapabilities::Xterm());
  display.SetShownRows(24);
  screen.Feed(display.Update(console));
  screen.ExpectShows(console);  // rows 1 to 24, and no scrolling
  EXPECT_TRUE(TerminalDisplay::RowShowsNothing(console, 25));
  console.GotoXY(1, 25);
  console.Write("x");
  EXPECT_FALSE(TerminalDisplay::RowShowsNothing(console, 25));
}

TEST(TerminalDisplay, DarkColourAfterABrightOneEndsTheBoldOfTheLinuxConsole) {
  Console console;
  console.SetTextColour(14);
  console.Write("a");
  console.SetTextColour(0);
  console.Write("b");
  TerminalDisplay display(false);
  EXPECT_NE(display.Update(console).find("a\x1b[22;30mb"), std::string::npos);
}

TEST(TerminalDisplay, LastUsedRowSkipsBlankRows) {
  Console console;
  EXPECT_EQ(TerminalDisplay::LastUsedRow(console), 0);
  console.GotoXY(10, 12);
  console.Write("line");
  EXPECT_EQ(TerminalDisplay::LastUsedRow(console), 12);
  console.GotoXY(1, 24);
  console.SetBackground(2);
  console.Write(" ");
  EXPECT_EQ(TerminalDisplay::LastUsedRow(console), 24);
}

}  // namespace
}  // namespace platform
