// What the user's terminal shows of the console, and the bytes (ECMA-48 and
// xterm sequences) that bring it up to date: only the cells that changed and
// the cursor, in one batch. Pure: it builds bytes and writes nothing, so it
// can be checked without a terminal.
#pragma once

#include <array>   // for array
#include <string>  // for string

#include "platform/console.h"

namespace platform {

class TerminalDisplay {
 public:
  // True colour: the exact VGA palette as 24-bit colours; otherwise the 16
  // standard terminal colours.
  explicit TerminalDisplay(bool true_colour) : true_colour_(true_colour) {}

  // The bytes that make the terminal show the console. The first time, and
  // after Invalidate, the screen is cleared and drawn whole.
  std::string Update(const Console& console);
  // The terminal shows something else now (a resize, a picture): draw all.
  void Invalidate();
  // Something else wrote to the terminal without covering the text: its
  // colours and cursor position are no longer known.
  void ForgetTerminalState();
  bool NeedsFullDraw() const { return !drawn_; }

  // A cleared screen asking for a window of at least 80 x 25.
  static std::string TooSmallMessage(int columns, int rows);
  // The last screen row that shows anything (a character or a coloured
  // background), 0 for an empty screen.
  static int LastUsedRow(const Console& console);

 private:
  struct Attributes {
    std::uint8_t fg = 7, bg = 0;
    bool blink = false;
    friend bool operator==(const Attributes&, const Attributes&) = default;
  };

  void MoveTo(int column, int row);
  void SetAttributes(Attributes wanted);
  void PutCell(const Cell& cell);
  std::string ColourParameter(std::uint8_t colour, bool background) const;

  bool true_colour_;
  bool drawn_ = false;
  std::array<Cell, kScreenColumns * kScreenRows> shown_{};
  // The terminal's state as far as it is known: its cursor (0 = unknown)
  // and its current colours.
  int column_ = 0, row_ = 0;
  bool past_last_column_ = false;  // wrote column 80: only a new line is safe
  bool attributes_known_ = false;
  Attributes attributes_{};
  std::string out_;
};

}  // namespace platform
