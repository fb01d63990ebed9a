// Showing the graphics frame in the user's terminal: which kind of picture
// the terminal can show, and the bytes that show a frame in each kind.
#pragma once

#include <string>       // for string
#include <string_view>  // for string_view

#include "platform/framebuffer.h"

namespace platform {

enum class PictureKind {
  kNone,     // the terminal shows no picture at all (TERM unset or dumb)
  kSixel,    // sixel graphics, pixel for pixel
  kKitty,    // the kitty graphics protocol, the frame sent as a PNG
  kSymbols,  // coloured character cells covering the window
};

// What the program learned about its terminal.
struct TerminalTraits {
  std::string term;      // $TERM
  bool in_tmux = false;  // $TMUX set: pictures must be passed through
  // The terminal's answer to the kitty query followed by the primary device
  // attributes request (inside tmux, both passed through to the outer
  // terminal; no answer then means tmux does not pass them).
  std::string reply;
};

// The queries whose answers go into TerminalTraits::reply, and the test for
// an answer that is whole.
std::string PictureQuery(bool in_tmux);
bool PictureQueryAnswered(std::string_view reply);
// Sixel when the device attributes list 4, kitty when the kitty query was
// answered OK, else symbols; nothing for a dumb terminal.
PictureKind ChoosePictureKind(const TerminalTraits& traits);

// One escape sequence wrapped for tmux's passthrough: every ESC doubled.
std::string WrapForTmux(std::string_view sequence);

// The frame as 640 x 480 sixels (starting at the cursor).
std::string EncodeSixel(const Framebuffer& frame);
// The frame as a kitty PNG transfer in chunks (starting at the cursor; the
// terminal is asked not to answer).
std::string EncodeKitty(const Framebuffer& frame);

// Geometry of the symbols picture: the largest 4:3 rectangle of cells that
// fits the window, centred. cell_aspect is a cell's width over its height.
struct SymbolArea {
  int left = 1, top = 1;  // 1-based
  int columns = 0, rows = 0;
  friend bool operator==(const SymbolArea&, const SymbolArea&) = default;
};
SymbolArea FitSymbolArea(int columns, int rows, double cell_aspect);

enum class SymbolColours { k16, k256, kTrueColour };
// The frame as coloured symbols filling the area, each row placed with a
// cursor move.
std::string EncodeSymbols(const Framebuffer& frame, const SymbolArea& area, SymbolColours colours);

}  // namespace platform
