#include "platform/terminal/terminal_display.h"

#include <algorithm>  // for min

#include "platform/terminal/terminal_colours.h"

namespace platform {
namespace {

// Gaps of unchanged cells up to this length are written again rather than
// skipped with a cursor move, which costs about as many bytes.
constexpr int kRewriteGap = 3;

std::size_t Index(int column, int row) {
  return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
}

// Rows whose differing cells span fewer than this are written out rather
// than shifted.
constexpr int kShiftAtLeast = 5;
// Fewer blanks than this are written rather than erased.
constexpr int kEraseAtLeast = 5;

bool IsBlank(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255; }

// A cell the terminal shows in colours the display does not know: it never
// looks like any cell of the console.
constexpr Cell kUnknownCell{' ', 0xFF, 0xFF, false};

// Blanks look alike in any foreground colour: only the background shows
// (blinking ones are kept exact, as some terminals blink the whole cell).
bool LooksSame(const Cell& a, const Cell& b) {
  if (a == b) return true;
  return IsBlank(a.ch) && IsBlank(b.ch) && a.bg == b.bg && !a.blink && !b.blink;
}

bool ErasableBlank(const Cell& cell) { return IsBlank(cell.ch) && !cell.blink; }

// A control with "%d" for its count.
std::string WithCount(const std::string& control, int count) {
  const auto at = control.find("%d");
  if (at == std::string::npos) return control;
  return control.substr(0, at) + std::to_string(count) + control.substr(at + 2);
}

}  // namespace

TerminalDisplay::TerminalDisplay(bool true_colour, TerminalCharset charset,
                                 TerminalCapabilities capabilities)
    : true_colour_(true_colour),
      charset_(std::move(charset)),
      capabilities_(std::move(capabilities)) {
  for (int ch = 0; ch < 256; ++ch)
    uses_line_drawing_ = uses_line_drawing_ || charset_.Of(static_cast<std::uint8_t>(ch)).line_drawing;
  // Erasing controls that paint the default colour would leave white cells
  // on a white terminal.
  if (!capabilities_.erase_keeps_background) {
    capabilities_.insert_cell.clear();
    capabilities_.delete_cell.clear();
    capabilities_.erase_cells.clear();
    capabilities_.erase_to_row_end.clear();
  }
}

void TerminalDisplay::SetShownRows(int rows) {
  rows = std::clamp(rows, 1, kScreenRows);
  if (rows != shown_rows_) Invalidate();
  shown_rows_ = rows;
}

std::string TerminalDisplay::PlainCharacters() const {
  return uses_line_drawing_ && line_drawing_ != LineDrawing::kOff ? capabilities_.leave_line_drawing
                                                                  : "";
}

void TerminalDisplay::Invalidate() {
  drawn_ = false;
  ForgetTerminalState();
}

void TerminalDisplay::ForgetTerminalState() {
  column_ = row_ = 0;
  past_last_column_ = false;
  attributes_known_ = false;
  line_drawing_ = LineDrawing::kUnknown;
}

std::string TerminalDisplay::ColourParameter(std::uint8_t colour, bool background) const {
  return platform::ColourParameter(colour, background, true_colour_);
}

void TerminalDisplay::SetAttributes(Attributes wanted) {
  if (attributes_known_ && wanted == attributes_) return;
  out_ += AttributeChange(attributes_known_, attributes_, wanted);
  attributes_ = wanted;
  attributes_known_ = true;
}

std::string TerminalDisplay::AttributeChange(bool known, Attributes from, Attributes wanted) const {
  if (known && wanted == from) return "";
  std::string parameters;
  auto add = [&parameters](const std::string& p) {
    if (!parameters.empty()) parameters.push_back(';');
    parameters += p;
  };
  if (!known) {
    add("0");
    add(ColourParameter(wanted.fg, false));
    add(ColourParameter(wanted.bg, true));
    if (wanted.blink) add("5");
  } else {
    if (wanted.fg != from.fg) {
      // The Linux console shows 90-97 as bold, and 30-37 leave the bold on:
      // a dark colour after a bright one ends it first.
      if (!true_colour_ && wanted.fg < 8 && from.fg >= 8) add("22");
      add(ColourParameter(wanted.fg, false));
    }
    if (wanted.bg != from.bg) add(ColourParameter(wanted.bg, true));
    if (wanted.blink != from.blink) add(wanted.blink ? "5" : "25");
  }
  return "\x1b[" + parameters + 'm';
}

void TerminalDisplay::SelectLineDrawing(bool on) {
  if (!uses_line_drawing_) return;
  const LineDrawing wanted = on ? LineDrawing::kOn : LineDrawing::kOff;
  if (line_drawing_ == wanted) return;
  out_ += on ? capabilities_.enter_line_drawing : capabilities_.leave_line_drawing;
  line_drawing_ = wanted;
}

void TerminalDisplay::PutCell(const Cell& cell) {
  SetAttributes(Attributes{cell.fg, cell.bg, cell.blink});
  const Glyph& glyph = charset_.Of(cell.ch);
  SelectLineDrawing(glyph.line_drawing);
  out_ += glyph.bytes;
  if (column_ == kScreenColumns) {
    past_last_column_ = true;  // the terminal may hold a pending wrap here
    column_ = 0;
  } else {
    ++column_;
  }
  NoteCursor();
}

void TerminalDisplay::MoveTo(int column, int row) {
  if (past_last_column_) {
    past_last_column_ = false;
    if (column == 1 && row == row_ + 1) {
      out_ += "\r\n";
      column_ = 1;
      row_ = row;
      NoteCursor();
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
      for (int c = column_; c < column && same; ++c) {
        const Cell& cell = shown_[Index(c, row)];
        same = cell.ch < 0x80 && cell.ch >= 0x20 && cell.ch != 0x7f &&
               line_drawing_ != LineDrawing::kOn &&
               Attributes{ShownForeground(cell), cell.bg, cell.blink} == attributes_;
      }
      if (same) {
        for (int c = column_; c < column; ++c) {
          Cell cell = shown_[Index(c, row)];
          cell.fg = ShownForeground(cell);
          PutCell(cell);
        }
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
  } else if (column == 1) {
    out_ += row == 1 ? std::string("\x1b[H") : "\x1b[" + std::to_string(row) + 'H';
  } else {
    out_ += "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
  }
  column_ = column;
  row_ = row;
  NoteCursor();
}

std::uint8_t TerminalDisplay::ShownForeground(const Cell& cell) const {
  return ErasableBlank(cell) && attributes_known_ ? attributes_.fg : cell.fg;
}

void TerminalDisplay::NoteCursor() {
  if (saved_.set || capabilities_.cursor_save.empty() || past_last_column_) return;
  if (column_ != final_column_ || row_ != final_row_) return;
  saved_ = SavedCursor{true, out_.size(), attributes_known_, attributes_, line_drawing_};
}

void TerminalDisplay::ReturnTo(const Console& console, int column, int row) {
  const SavedCursor saved = saved_;  // the move itself notes the place too
  const std::size_t before = out_.size();
  MoveTo(column, row);
  if (!saved.set) return;
  // The cell under the cursor is where the program most likely writes next:
  // each way back is charged what its colours would then cost.
  const Cell& next = console.At(column, row);
  const Attributes wanted{ShownForeground(next), next.bg, next.blink};
  const bool dec_restore = capabilities_.cursor_restore == "\x1b" "8";
  const std::size_t by_move =
      out_.size() - before + AttributeChange(attributes_known_, attributes_, wanted).size();
  const std::size_t by_restore =
      capabilities_.cursor_save.size() + capabilities_.cursor_restore.size() +
      (dec_restore ? AttributeChange(saved.attributes_known, saved.attributes, wanted).size()
                   : AttributeChange(attributes_known_, attributes_, wanted).size());
  if (by_restore >= by_move) return;
  out_.resize(before);
  out_.insert(saved.offset, capabilities_.cursor_save);
  out_ += capabilities_.cursor_restore;
  column_ = column;
  row_ = row;
  past_last_column_ = false;
  // DECRC brings back the colours saved with the cursor; another restore
  // control may not, so then only colours that did not change stay known.
  if (dec_restore) {
    attributes_known_ = saved.attributes_known;
    attributes_ = saved.attributes;
  } else if (!saved.attributes_known || saved.attributes != attributes_) {
    attributes_known_ = false;
  }
  // Terminals differ in whether the character set comes back too.
  if (saved.line_drawing != line_drawing_) line_drawing_ = LineDrawing::kUnknown;
}

Cell TerminalDisplay::ErasedCell() const {
  if (!attributes_known_) return kUnknownCell;
  return Cell{' ', attributes_.fg, attributes_.bg, false};
}

void TerminalDisplay::ShiftRow(const Console& console, int row) {
  if (capabilities_.insert_cell.empty() || capabilities_.delete_cell.empty()) return;
  auto shown = [&](int column) -> Cell& { return shown_[Index(column, row)]; };
  int first = 0, last = 0;
  for (int column = 1; column <= kScreenColumns; ++column) {
    if (LooksSame(console.At(column, row), shown(column))) continue;
    if (first == 0) first = column;
    last = column;
  }
  if (first == 0 || last - first + 1 < kShiftAtLeast) return;
  bool moved_right = true, moved_left = true;
  for (int column = first; column <= last; ++column) {
    const Cell& wanted = console.At(column, row);
    if (column > first && !LooksSame(wanted, shown(column - 1))) moved_right = false;
    if (column < last && !LooksSame(wanted, shown(column + 1))) moved_left = false;
  }
  if (!moved_right && !moved_left) return;
  // The controls move everything up to the right edge: the one at the far
  // end of the span goes first, so that together they leave the cells
  // beyond the span (the right edge included) where they were.
  auto insert_at = [&](int column) {
    MoveTo(column, row);
    out_ += capabilities_.insert_cell;
    for (int c = kScreenColumns; c > column; --c) shown(c) = shown(c - 1);
    shown(column) = ErasedCell();
  };
  auto delete_at = [&](int column) {
    MoveTo(column, row);
    out_ += capabilities_.delete_cell;
    for (int c = column; c < kScreenColumns; ++c) shown(c) = shown(c + 1);
    shown(kScreenColumns) = ErasedCell();
  };
  if (moved_right) {
    if (last < kScreenColumns && !TailRepairIsCheaper(console, row, first, last)) delete_at(last);
    insert_at(first);
  } else {
    delete_at(first);
    if (last < kScreenColumns) insert_at(last);
  }
}

bool TerminalDisplay::BlanksToRowEnd(const Console& console, int column, int row) {
  for (int c = column; c <= kScreenColumns; ++c)
    if (!ErasableBlank(console.At(c, row))) return false;
  return true;
}

bool TerminalDisplay::TailRepairIsCheaper(const Console& console, int row, int first,
                                          int last) const {
  const Cell& tail = console.At(last + 1, row);
  for (int c = last + 1; c <= kScreenColumns; ++c) {
    const Cell& wanted = console.At(c, row);
    if (!ErasableBlank(wanted) || wanted.bg != tail.bg) return false;
  }
  auto move_cost = [](int n) { return n == 1 ? 3 : 3 + static_cast<int>(std::to_string(n).size()); };
  const int delete_cost = 3 + 2 * move_cost(last - first);  // over, delete, back
  int insert_cost = move_cost(last - first) + 1;           // over, one blank
  // Colours and the way back cost nothing extra when a later row needs them
  // anyway.
  bool later_change = false, later_in_tail_colour = false;
  for (int r = row + 1; r <= shown_rows_; ++r)
    for (int c = 1; c <= kScreenColumns; ++c) {
      const Cell& wanted = console.At(c, r);
      if (LooksSame(wanted, shown_[Index(c, r)])) continue;
      later_change = true;
      later_in_tail_colour = later_in_tail_colour || wanted.bg == tail.bg;
    }
  if (console.At(last, row).bg != tail.bg && !later_in_tail_colour)
    insert_cost += 3 + static_cast<int>(ColourParameter(tail.bg, true).size());
  if (!later_change)
    insert_cost += capabilities_.cursor_save.empty()
                       ? 7
                       : static_cast<int>(capabilities_.cursor_save.size() +
                                          capabilities_.cursor_restore.size());
  return insert_cost < delete_cost;
}

int TerminalDisplay::EraseRun(const Console& console, int column, int row) {
  const Cell& start = console.At(column, row);
  if (!ErasableBlank(start)) return 0;
  const bool to_edge_possible = !capabilities_.erase_to_row_end.empty();
  if (capabilities_.erase_cells.empty() && !to_edge_possible) return 0;
  int end = column;
  while (end < kScreenColumns && ErasableBlank(console.At(end + 1, row)) &&
         console.At(end + 1, row).bg == start.bg)
    ++end;
  int changed = 0, last_changed = column;
  for (int c = column; c <= end; ++c)
    if (!LooksSame(console.At(c, row), shown_[Index(c, row)])) {
      ++changed;
      last_changed = c;
    }
  if (changed < kEraseAtLeast) return 0;
  const bool to_edge = end == kScreenColumns && to_edge_possible;
  if (!to_edge && capabilities_.erase_cells.empty()) return 0;
  // Reaching a row from elsewhere, its first column is the shortest move:
  // start there when the cells before the run show the same blanks already.
  int from = column;
  if (row_ != row || column_ == 0 || past_last_column_) {
    int c = column;
    while (c > 1 && ErasableBlank(console.At(c - 1, row)) && console.At(c - 1, row).bg == start.bg &&
           LooksSame(console.At(c - 1, row), shown_[Index(c - 1, row)]))
      --c;
    if (c == 1) from = 1;
  }
  MoveTo(from, row);
  SetAttributes(Attributes{attributes_known_ ? attributes_.fg : std::uint8_t{7}, start.bg, false});
  const int covered = to_edge ? kScreenColumns : last_changed;
  out_ += to_edge ? capabilities_.erase_to_row_end
                  : WithCount(capabilities_.erase_cells, covered - from + 1);
  for (int c = from; c <= covered; ++c) shown_[Index(c, row)] = ErasedCell();
  return covered;
}

std::string TerminalDisplay::Update(const Console& console) {
  out_.clear();
  if (!drawn_) {
    out_ += "\x1b[0m";
    attributes_known_ = false;
    line_drawing_ = LineDrawing::kUnknown;
    SelectLineDrawing(false);
    out_ += "\x1b[H";
    if (capabilities_.erase_keeps_background) {
      // Cleared in black, the screen's own background, so that blank rows
      // need nothing more.
      SetAttributes(Attributes{7, 0, false});
      out_ += "\x1b[2J";
      shown_.fill(ErasedCell());
    } else {
      out_ += "\x1b[2J";
      shown_.fill(kUnknownCell);
    }
    column_ = row_ = 1;
    past_last_column_ = false;
  }
  final_column_ = console.CursorColumn();
  final_row_ = std::min(console.CursorRow(), shown_rows_);
  saved_ = SavedCursor{};
  NoteCursor();
  for (int row = 1; row <= shown_rows_; ++row) {
    ShiftRow(console, row);
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = console.At(column, row);
      Cell& shown = shown_[Index(column, row)];
      if (LooksSame(cell, shown)) continue;
      if (const int covered = EraseRun(console, column, row); covered > 0) {
        column = covered;
        continue;
      }
      MoveTo(column, row);
      // Blanks up to the row's end show no foreground: they keep the one
      // set already. Elsewhere the text after them needs its own anyway.
      Cell written = cell;
      if (BlanksToRowEnd(console, column, row)) written.fg = ShownForeground(cell);
      PutCell(written);
      shown = written;
    }
  }
  ReturnTo(console, final_column_, final_row_);
  drawn_ = true;
  std::string out;
  out.swap(out_);
  return out;
}

std::string TerminalDisplay::TooSmallMessage(int columns, int rows, int needed_rows) {
  return "\x1b[0m\x1b[H\x1b[2J"
         "Please make this window larger.\r\n"
         "DORVAK needs 80 x " +
         std::to_string(needed_rows) +
         " characters;\r\n"
         "this one has " +
         std::to_string(columns) + " x " + std::to_string(rows) + ".\r\n";
}

bool TerminalDisplay::RowShowsNothing(const Console& console, int row) {
  for (int column = 1; column <= kScreenColumns; ++column) {
    const Cell& cell = console.At(column, row);
    if (!IsBlank(cell.ch) || cell.bg != 0) return false;
  }
  return true;
}

int TerminalDisplay::LastUsedRow(const Console& console) {
  for (int row = kScreenRows; row >= 1; --row)
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = console.At(column, row);
      if (!IsBlank(cell.ch) || cell.bg != 0) return row;
    }
  return 0;
}

}  // namespace platform
