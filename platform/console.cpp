/*
 * Keeps the text screen as an in-memory grid of cells that a display can poll through the revision
 * count. Written bytes pass one by one through Put, which acts on control codes or stores a cell,
 * then advances the cursor and scrolls through NewLine and ScrollUp when needed. The cursor is
 * relative to the window while cells use screen coordinates. The private helpers leave revision_
 * alone; their public callers raise it.
 */
#include "platform/console.h"

namespace platform {

Console::Console(TextColours startup) : colours_(startup), startup_(startup) {
  for (Cell& cell : cells_) cell = Cell{' ', startup.fg, startup.bg, false};
}

void Console::SetWindow(int left, int top, int right, int bottom) {
  // CellAt checks no bounds, so this test is what keeps later writes inside the array.
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows || left > right ||
      top > bottom)
    return;
  window_ = Window{left, top, right, bottom};
  cursor_x_ = 1;
  cursor_y_ = 1;
  ++revision_;
}

void Console::GotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > window_.Width() || y > window_.Height()) return;
  cursor_x_ = x;
  cursor_y_ = y;
  ++revision_;
}

void Console::SetTextColour(int fg, bool blink) {
  colours_.fg = static_cast<std::uint8_t>(fg & 15);
  colours_.blink = blink;
}

void Console::SetBackground(int bg) { colours_.bg = static_cast<std::uint8_t>(bg & 7); }

Cell& Console::CellAt(int column, int row) {
  // Row-major order: (1, 2) is index 80 and (80, 25) is index 1999.
  return cells_[static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1))];
}

const Cell& Console::At(int column, int row) const {
  // Static, so the returned reference outlives the call.
  static const Cell outside{};
  if (column < 1 || row < 1 || column > kScreenColumns || row > kScreenRows) return outside;
  return cells_[static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1))];
}

std::string Console::RowText(int row, int from, int count) const {
  std::string text;
  for (int column = from; column < from + count && column <= kScreenColumns; ++column)
    text.push_back(static_cast<char>(At(column, row).ch));
  return text;
}

void Console::ScrollUp() {
  // Top to bottom, so each row is copied up before it is overwritten; a one-row window is only
  // blanked.
  for (int row = window_.top; row < window_.bottom; ++row)
    for (int column = window_.left; column <= window_.right; ++column)
      CellAt(column, row) = CellAt(column, row + 1);
  for (int column = window_.left; column <= window_.right; ++column)
    CellAt(column, window_.bottom) = Cell{' ', colours_.fg, colours_.bg, false};
}

void Console::NewLine() {
  // The column stays as it is; only a carriage return or a wrap resets it.
  if (cursor_y_ < window_.Height()) {
    ++cursor_y_;
  } else {
    ScrollUp();
  }
}

void Console::Put(std::uint8_t ch) {
  switch (ch) {
    case 13:
      cursor_x_ = 1;
      return;
    case 10:
      NewLine();
      return;
    case 8:
      if (cursor_x_ > 1) --cursor_x_;
      return;
    case 7:
      return;
    default:
      break;
  }
  CellAt(CursorColumn(), CursorRow()) = Cell{ch, colours_.fg, colours_.bg, colours_.blink};
  // The wrap is immediate: filling the window's bottom right cell scrolls at once, and a CR LF
  // after a full row leaves an empty row.
  if (cursor_x_ < window_.Width()) {
    ++cursor_x_;
  } else {
    cursor_x_ = 1;
    NewLine();
  }
}

void Console::Write(std::string_view text) {
  for (char c : text) Put(static_cast<std::uint8_t>(c));
  ++revision_;
}

void Console::WriteChar(std::uint8_t ch) {
  Put(ch);
  ++revision_;
}

void Console::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void Console::ClearWindow() {
  for (int row = window_.top; row <= window_.bottom; ++row)
    for (int column = window_.left; column <= window_.right; ++column)
      CellAt(column, row) = Cell{' ', colours_.fg, colours_.bg, false};
  cursor_x_ = 1;
  cursor_y_ = 1;
  ++revision_;
}

void Console::ClearToEndOfLine() {
  for (int column = CursorColumn(); column <= window_.right; ++column)
    CellAt(column, CursorRow()) = Cell{' ', colours_.fg, colours_.bg, false};
  ++revision_;
}

void Console::SetTextMode() {
  // Window and colours come first, because ClearWindow uses both.
  window_ = Window{};
  colours_ = startup_;
  ClearWindow();
}

}  // namespace platform
