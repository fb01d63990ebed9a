/*
 * Compares the console with a remembered copy of what the terminal shows and builds the escape
 * sequences that close the difference. Update walks the cells row by row; for a changed cell
 * MoveTo brings the cursor there, then PutCell sets the colours and writes the character. These
 * steps append to out_ and track the cursor and colours the terminal should now have, so that
 * later steps can leave out what already holds. That tracking must match the bytes sent, or the
 * following relative moves and colour changes go astray.
 */
#include "platform/terminal_display.h"

#include "platform/cp437.h"

namespace platform {
namespace {

// The PC colours as the VGA shows them.
constexpr std::array<std::array<int, 3>, 16> kVgaPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};
// PC colour order (blue = 1) to the terminal's ANSI order (red = 1).
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// Gaps of unchanged cells up to this length are written again rather than
// skipped with a cursor move, which costs about as many bytes.
constexpr int kRewriteGap = 3;

// Columns and rows count from 1, the array from 0: column 1 of row 2 gives kScreenColumns, the
// first cell after row 1.
std::size_t Index(int column, int row) {
  return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
}

bool IsBlank(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255; }

}  // namespace

void TerminalDisplay::Invalidate() {
  drawn_ = false;
  ForgetTerminalState();
}

// Leaves drawn_ and shown_ alone, so the next Update still sends only changed cells, but starts
// with an absolute move and a complete colour sequence.
void TerminalDisplay::ForgetTerminalState() {
  column_ = row_ = 0;
  past_last_column_ = false;
  attributes_known_ = false;
}

std::string TerminalDisplay::ColourParameter(std::uint8_t colour, bool background) const {
  if (true_colour_) {
    const auto& rgb = kVgaPalette[colour & 15];
    return std::string(background ? "48;2;" : "38;2;") + std::to_string(rgb[0]) + ';' +
           std::to_string(rgb[1]) + ';' + std::to_string(rgb[2]);
  }
  // Blue, 1, maps to 4 and gives 34 as text; bright red, 12, maps to 1 and gives 91. A background
  // loses its bright bit, so 9 gives 44 just as 1 does.
  const int ansi = kAnsiOfPc[colour & 7];
  if (background) return std::to_string(40 + ansi);
  return std::to_string((colour & 8 ? 90 : 30) + ansi);
}

void TerminalDisplay::SetAttributes(Attributes wanted) {
  if (attributes_known_ && wanted == attributes_) return;
  std::string parameters;
  auto add = [&parameters](const std::string& p) {
    if (!parameters.empty()) parameters.push_back(';');
    parameters += p;
  };
  // The leading 0 also ends bold and blink left by unknown output, so blink needs a parameter only
  // when it is wanted.
  if (!attributes_known_) {
    add("0");
    add(ColourParameter(wanted.fg, false));
    add(ColourParameter(wanted.bg, true));
    if (wanted.blink) add("5");
  } else {
    if (wanted.fg != attributes_.fg) {
      // The Linux console shows 90-97 as bold, and 30-37 leave the bold on:
      // a dark colour after a bright one ends it first.
      if (!true_colour_ && wanted.fg < 8 && attributes_.fg >= 8) add("22");
      add(ColourParameter(wanted.fg, false));
    }
    if (wanted.bg != attributes_.bg) add(ColourParameter(wanted.bg, true));
    if (wanted.blink != attributes_.blink) add(wanted.blink ? "5" : "25");
  }
  out_ += "\x1b[" + parameters + 'm';
  attributes_ = wanted;
  attributes_known_ = true;
}

void TerminalDisplay::PutCell(const Cell& cell) {
  SetAttributes(Attributes{cell.fg, cell.bg, cell.blink});
  out_ += Cp437ToUtf8(cell.ch);
  if (column_ == kScreenColumns) {
    past_last_column_ = true;  // the terminal may hold a pending wrap here
    column_ = 0;
  } else {
    ++column_;
  }
}

void TerminalDisplay::MoveTo(int column, int row) {
  if (past_last_column_) {
    past_last_column_ = false;
    // The carriage return drops a pending wrap and the line feed goes down one row. For other
    // targets row_ becomes 0, which rules out the relative moves below and forces an absolute one.
    if (column == 1 && row == row_ + 1) {
      out_ += "\r\n";
      column_ = 1;
      row_ = row;
      return;
    }
    row_ = 0;
  }
  if (row_ == row && column_ == column) return;
  if (row_ == row && column_ > 0) {
    const int gap = column - column_;
    if (gap > 0 && gap <= kRewriteGap) {
      // Write the shown cells again when that keeps the colours.
      bool same = true;
      // From column 10 to 13 this checks cells 10, 11 and 12. Only printable ASCII qualifies, one
      // byte each, and equal attributes mean PutCell adds no colour sequence. PutCell also
      // advances column_ to the target, hence the early return.
      for (int c = column_; c < column && same; ++c) {
        const Cell& cell = shown_[Index(c, row)];
        same = cell.ch < 0x80 && cell.ch >= 0x20 && cell.ch != 0x7f &&
               Attributes{cell.fg, cell.bg, cell.blink} == attributes_;
      }
      if (same) {
        for (int c = column_; c < column; ++c) PutCell(shown_[Index(c, row)]);
        return;
      }
    }
    if (column == 1) {
      out_ += '\r';
    } else if (gap > 0) {
      out_ += gap == 1 ? std::string("\x1b[C") : "\x1b[" + std::to_string(gap) + 'C';
    } else {
      out_ += gap == -1 ? std::string("\b") : "\x1b[" + std::to_string(-gap) + 'D';
    }
  } else if (column == 1 && row == 1) {
    out_ += "\x1b[H";
  } else {
    out_ += "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
  }
  column_ = column;
  row_ = row;
}

std::string TerminalDisplay::Update(const Console& console) {
  out_.clear();
  const bool full = !drawn_;
  if (full) {
    // The cursor is now home, so the first MoveTo writes nothing, while the first cell sends its
    // colours in full.
    out_ += "\x1b[0m\x1b[H\x1b[2J";
    attributes_known_ = false;
    column_ = row_ = 1;
    past_last_column_ = false;
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = console.At(column, row);
      Cell& shown = shown_[Index(column, row)];
      if (!full && cell == shown) continue;
      MoveTo(column, row);
      PutCell(cell);
      shown = cell;
    }
  }
  // Drawing leaves the cursor after the last changed cell, so it is placed even when no cell
  // changed; if it is already there, nothing is added.
  MoveTo(console.CursorColumn(), console.CursorRow());
  drawn_ = true;
  std::string out;
  out.swap(out_);
  return out;
}

std::string TerminalDisplay::TooSmallMessage(int columns, int rows) {
  return "\x1b[0m\x1b[H\x1b[2J"
         "Please make this window larger.\r\n"
         "DORVAK needs 80 x 25 characters;\r\n"
         "this one has " +
         std::to_string(columns) + " x " + std::to_string(rows) + ".\r\n";
}

// Scans from the bottom and stops at the first row in use. A blank on background 0 doesn't count,
// whatever its foreground.
int TerminalDisplay::LastUsedRow(const Console& console) {
  for (int row = kScreenRows; row >= 1; --row)
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = console.At(column, row);
      if (!IsBlank(cell.ch) || cell.bg != 0) return row;
    }
  return 0;
}

}  // namespace platform
