// The PC text console: 80 x 25 cells of code page 437 characters with a
// foreground colour (0-15), a background colour (0-7) and a blink bit, a
// current window, a cursor and the current colours. This is the console the
// program's screens draw on; a display (the user's terminal, or nothing in
// tests) shows what it holds.
#pragma once

#include <array>        // for array
#include <cstdint>      // for uint8_t
#include <string>       // for string
#include <string_view>  // for string_view

namespace platform {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

struct Cell {
  std::uint8_t ch = ' ';  // code page 437
  std::uint8_t fg = 7;    // 0..15
  std::uint8_t bg = 0;    // 0..7
  bool blink = false;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct TextColours {
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  bool blink = false;
  friend bool operator==(const TextColours&, const TextColours&) = default;
};

// Screen rectangle, 1-based screen coordinates, inclusive.
struct Window {
  int left = 1, top = 1, right = kScreenColumns, bottom = kScreenRows;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  friend bool operator==(const Window&, const Window&) = default;
};

class Console {
 public:
  // The start-up colours are those in effect when the program started: light
  // grey on black, as on a PC.
  explicit Console(TextColours startup = {});

  // Window in screen coordinates; an invalid rectangle is ignored. The cursor
  // goes to the window's first cell.
  void SetWindow(int left, int top, int right, int bottom);
  const Window& CurrentWindow() const { return window_; }

  // Cursor, relative to the window, 1-based. A position outside the window is
  // ignored.
  void GotoXY(int x, int y);
  int WhereX() const { return cursor_x_; }
  int WhereY() const { return cursor_y_; }

  void SetTextColour(int fg, bool blink = false);  // fg 0..15
  void SetBackground(int bg);                      // taken modulo 8
  void SetColours(TextColours colours) { colours_ = colours; }
  TextColours Colours() const { return colours_; }
  TextColours StartupColours() const { return startup_; }
  void RestoreStartupColours() { colours_ = startup_; }

  // Writes code page 437 bytes at the cursor in the current colours. Carriage
  // return (13) goes to the window's first column, line feed (10) to the next
  // row, backspace (8) one column left, bell (7) is ignored; every other byte
  // is a character. Writing wraps at the window's right edge and scrolls the
  // window up when the cursor passes its last row.
  void Write(std::string_view text);
  void WriteChar(std::uint8_t ch);
  void WriteLine(std::string_view text = {});  // text, then CR LF

  // Clears the window in the current background colour; cursor to (1, 1).
  void ClearWindow();
  // Clears from the cursor to the window's right edge; the cursor stays.
  void ClearToEndOfLine();
  // The 80 x 25 text mode: clears the whole screen, makes it the window and
  // restores the start-up colours.
  void SetTextMode();

  // Screen cells, 1-based screen coordinates.
  const Cell& At(int column, int row) const;
  // The characters of a screen row from column `from`, `count` cells long.
  std::string RowText(int row, int from = 1, int count = kScreenColumns) const;
  // Screen position of the cursor.
  int CursorColumn() const { return window_.left + cursor_x_ - 1; }
  int CursorRow() const { return window_.top + cursor_y_ - 1; }

  // Counts every change to the cells or the cursor, so that a display can
  // tell cheaply whether there is anything new to show.
  std::uint64_t Revision() const { return revision_; }

 private:
  void Put(std::uint8_t ch);
  void NewLine();
  void ScrollUp();
  Cell& CellAt(int column, int row);

  std::array<Cell, kScreenColumns * kScreenRows> cells_{};
  Window window_{};
  int cursor_x_ = 1, cursor_y_ = 1;
  TextColours colours_{};
  TextColours startup_{};
  std::uint64_t revision_ = 0;
};

}  // namespace platform
