// What the user's terminal shows of the console, and the bytes (ECMA-48 and
// xterm sequences, and the editing controls terminfo names) that bring it up
// to date: only the cells that look different and the cursor, in one batch.
// A row whose text moved by one cell (typing or deleting inside a field) is
// shifted with insert/delete-character; runs of blanks are erased. Pure: it
// builds bytes and writes nothing, so it can be checked without a terminal.
#pragma once

#include <array>   // for array
#include <string>  // for string

#include "platform/console.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_charset.h"

namespace platform {

class TerminalDisplay {
 public:
  // True colour: the exact VGA palette as 24-bit colours; otherwise the 16
  // standard terminal colours.
  // The characters go out in `charset`; `capabilities` says which editing
  // controls the terminal has (none by default).
  explicit TerminalDisplay(bool true_colour, TerminalCharset charset = {},
                           TerminalCapabilities capabilities = TerminalCapabilities::Plain());

  // The bytes that make the terminal show the console. The first time, and
  // after Invalidate, the screen is cleared and drawn whole.
  std::string Update(const Console& console);
  // The terminal shows something else now (a resize, a picture): draw all.
  void Invalidate();
  // Something else wrote to the terminal without covering the text: its
  // colours and cursor position are no longer known.
  void ForgetTerminalState();
  bool NeedsFullDraw() const { return !drawn_; }
  // How many rows of the console the terminal shows (24 or 25): a window of
  // 24 rows shows all but row 25, which then must show nothing.
  void SetShownRows(int rows);
  int ShownRows() const { return shown_rows_; }
  // The bytes of one character as this display sends it.
  const Glyph& GlyphOf(std::uint8_t ch) const { return charset_.Of(ch); }
  const TerminalCharset& Charset() const { return charset_; }
  // Leaves the line-drawing set if it may be selected (for text written
  // after the display's own).
  std::string PlainCharacters() const;

  // A cleared screen asking for a window of at least 80 x `needed_rows`.
  static std::string TooSmallMessage(int columns, int rows, int needed_rows = kScreenRows);
  // The last screen row that shows anything (a character or a coloured
  // background), 0 for an empty screen.
  static int LastUsedRow(const Console& console);
  // Whether a row shows nothing: blanks on black.
  static bool RowShowsNothing(const Console& console, int row);

 private:
  struct Attributes {
    std::uint8_t fg = 7, bg = 0;
    bool blink = false;
    friend bool operator==(const Attributes&, const Attributes&) = default;
  };

  enum class LineDrawing { kUnknown, kOff, kOn };

  void MoveTo(int column, int row);
  // Marks the place in the output where the cursor first stands at the
  // update's final place, for a return with restore-cursor.
  void NoteCursor();
  // The update's last move: to the final cursor place, by restore-cursor
  // where that is shorter.
  void ReturnTo(const Console& console, int column, int row);
  void SetAttributes(Attributes wanted);
  // The select-graphic-rendition control from one state to another.
  std::string AttributeChange(bool known, Attributes from, Attributes wanted) const;
  void SelectLineDrawing(bool on);
  void PutCell(const Cell& cell);
  // A blank shows no foreground: it may take the one set already.
  std::uint8_t ShownForeground(const Cell& cell) const;
  std::string ColourParameter(std::uint8_t colour, bool background) const;
  // What a cell erased or inserted by the terminal now shows.
  Cell ErasedCell() const;
  // Moves the row's text by one cell with insert/delete-character where only
  // that differs; the cell diff then mends the rest.
  void ShiftRow(const Console& console, int row);
  static bool BlanksToRowEnd(const Console& console, int column, int row);
  // Whether inserting alone and writing the one cell it pushes into the
  // row's blank tail costs less than deleting that cell first.
  bool TailRepairIsCheaper(const Console& console, int row, int first, int last) const;
  // Erases the run of blanks of one colour from `column` on, when that is
  // shorter than writing them; the last column it covered, or 0.
  int EraseRun(const Console& console, int column, int row);

  bool true_colour_;
  TerminalCharset charset_;
  TerminalCapabilities capabilities_;
  bool uses_line_drawing_ = false;
  int shown_rows_ = kScreenRows;
  bool drawn_ = false;
  std::array<Cell, kScreenColumns * kScreenRows> shown_{};
  // The terminal's state as far as it is known: its cursor (0 = unknown)
  // and its current colours.
  int column_ = 0, row_ = 0;
  bool past_last_column_ = false;  // wrote column 80: only a new line is safe
  bool attributes_known_ = false;
  Attributes attributes_{};
  LineDrawing line_drawing_ = LineDrawing::kUnknown;
  // During an update: the final cursor place, and the terminal's state when
  // the cursor first stood there (where a save-cursor would go).
  int final_column_ = 0, final_row_ = 0;
  struct SavedCursor {
    bool set = false;
    std::size_t offset = 0;
    bool attributes_known = false;
    Attributes attributes{};
    LineDrawing line_drawing = LineDrawing::kUnknown;
  };
  SavedCursor saved_;
  std::string out_;
};

}  // namespace platform
