// Showing the graphics frame in the user's terminal: which kind of picture
// the terminal can show, how big its cells are in pixels, and the bytes that
// show a frame in each kind.
#pragma once

#include <string>       // for string
#include <string_view>  // for string_view

#include "platform/pictures/cell_picture.h"
#include "platform/pictures/framebuffer.h"
#include "platform/pictures/palette_image.h"
#include "platform/terminal/terminal_charset.h"

namespace platform {

enum class PictureKind {
  kNone,   // the terminal shows no picture at all (TERM unset or dumb)
  kSixel,  // sixel graphics, the frame fitted to the window
  kKitty,  // the kitty graphics protocol, the frame sent as a PNG
  kText,   // the terminal's own characters (no pixel protocol)
};

// What the program learned about its terminal.
struct TerminalTraits {
  std::string term;      // $TERM
  bool in_tmux = false;  // $TMUX set: pictures must be passed through
  // The terminal's answers to the kitty query, the window and cell size
  // requests and the primary device attributes request (inside tmux, all
  // passed through to the outer terminal; no answer then means tmux does not
  // pass them).
  std::string reply;
  // $DORVAK_GRAPHICS: "sixel", "kitty" or "text" overrides what the
  // terminal answered; anything else is ignored.
  std::string forced = "";
};

// The queries whose answers go into TerminalTraits::reply, and the test for
// an answer that is whole (the device attributes come last).
std::string PictureQuery(bool in_tmux);
bool PictureQueryAnswered(std::string_view reply);
// Sixel when the device attributes list 4, kitty when the kitty query was
// answered OK, else text; nothing for a dumb terminal, whatever is forced.
PictureKind ChoosePictureKind(const TerminalTraits& traits);
// Whether the choice needs the terminal's answers at all.
bool NeedsPictureQuery(const TerminalTraits& traits);

// A cell's size in pixels: from the window's pixel size where the system
// gives it (not inside tmux, which makes one up), else from the answers to
// CSI 16 t or CSI 14 t, else 8 x 16.
PixelSize CellPixels(const TerminalTraits& traits, int columns, int rows, int pixel_width,
                     int pixel_height);

// Where a sixel picture of the frame goes in a window of columns x rows
// cells: the largest 4:3 size (at most 640 x 480) that fits above the last
// row, so that the cursor below the picture never scrolls it, centred
// across. The frame pixel for pixel where the window is big enough.
struct SixelPlacement {
  int column = 1, row = 1;  // 1-based cell of the picture's top-left corner
  PixelSize size;
  friend bool operator==(const SixelPlacement&, const SixelPlacement&) = default;
};
SixelPlacement PlaceSixel(int columns, int rows, PixelSize cell);
// The cells a kitty picture is scaled into by the terminal, or {0, 0} where
// the frame fits pixel for pixel.
CellGridSize KittyCells(int columns, int rows, PixelSize cell);

// One escape sequence wrapped for tmux's passthrough: every ESC doubled.
std::string WrapForTmux(std::string_view sequence);

// The frame as sixels of the given size (starting at the cursor), shrunk
// keeping its ink where smaller than 640 x 480.
std::string EncodeSixel(const Framebuffer& frame, PixelSize size = {kGraphicsWidth, kGraphicsHeight});
// The frame as a kitty PNG transfer in chunks (starting at the cursor, which
// stays where it is; the terminal is asked not to answer), scaled into the
// given cells unless they are {0, 0}.
std::string EncodeKitty(const Framebuffer& frame, CellGridSize cells = {});
// The cell picture from the top-left corner of the window, every row placed
// with a cursor move, in the 16 PC colours on black as the text screen
// shows them (24-bit where `true_colour`); cut to the window's size where
// it is smaller, so that nothing wraps or scrolls. A terminal outside UTF-8
// gets each character in its own set where it has it, else an ASCII
// stand-in (lines as "-", "|" and "+", braille dots as "." and ":").
std::string EncodeCells(const CellPicture& picture, CellGridSize window,
                        const TerminalCharset& charset, bool true_colour = false);
// The same for a UTF-8 terminal.
std::string EncodeCells(const CellPicture& picture, CellGridSize window = {1 << 15, 1 << 15});

}  // namespace platform
