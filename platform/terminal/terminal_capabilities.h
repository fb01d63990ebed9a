// What the user's terminal can do beyond plain cursor moves and colours, as
// its terminfo entry tells: the alternate screen, the VT100 line-drawing set,
// and the editing controls that save rewriting a row.
#pragma once

#include <string>       // for string
#include <string_view>  // for string_view

namespace platform {

struct TerminalCapabilities {
  std::string enter_alternate_screen;  // empty: the terminal has none
  std::string leave_alternate_screen;
  std::string enter_line_drawing;  // empty: no line-drawing set
  std::string leave_line_drawing;
  // Pairs of a VT100 line-drawing character and the terminal's own for it.
  std::string line_drawing_map;
  // One-cell insert and delete, erase n characters (a "%d" stands for n) and
  // erase to the end of the row; empty where the terminal lacks them.
  std::string insert_cell;
  std::string delete_cell;
  std::string erase_cells;
  std::string erase_to_row_end;
  // Save and restore the cursor (terminfo sc / rc; term.h takes the plain names): the display returns to a
  // place it passed with them when that is shorter than moving there.
  std::string cursor_save;
  std::string cursor_restore;
  // Erased cells take the current background colour (terminfo bce); without
  // it the erasing controls paint the terminal's default colour, so the
  // display does not use them.
  bool erase_keeps_background = false;
  // Bracketed paste on and off (terminfo BE / BD): pasted text comes marked,
  // so that a paste is not taken for typed keys. Empty where the terminal
  // lacks it.
  std::string enable_bracketed_paste;
  std::string disable_bracketed_paste;

  // The controls of xterm and its kin, for a terminal that terminfo does not
  // know.
  static TerminalCapabilities Xterm();
  // A terminal with only cursor moves and colours.
  static TerminalCapabilities Plain() { return {}; }
  // From the terminfo entry of `term`; nothing when there is none.
  static bool FromTerminfo(std::string_view term, TerminalCapabilities* out);
};

}  // namespace platform
