// The graphics adapter: the 640 x 480, 16-colour mode that the screen graph
// draws in.
#pragma once

#include <functional>  // for function
#include <memory>      // for unique_ptr
#include <string>      // for string

#include "platform/pictures/cell_picture.h"
#include "platform/pictures/framebuffer.h"

namespace platform {

class Environment;
class TerminalSession;

// Result codes of the graphics calls.
inline constexpr int kGraphicsOk = 0;
inline constexpr int kGraphicsNotDetected = -2;   // no way to show a picture
inline constexpr int kGraphicsDriverMissing = -3;
inline constexpr int kGraphicsFontMissing = -8;

// The text for a graphics result code.
std::string GraphicsErrorText(int code);

// Lays a picture out in a grid of cells of the given size.
using CellLayout = std::function<CellPicture(CellGridSize)>;

class GraphicsDevice {
 public:
  virtual ~GraphicsDevice() = default;
  // Registration of the VGA driver and of the small stroked font, built into
  // the program: 0 on success, otherwise a negative graphics error code.
  virtual int RegisterDriver() = 0;
  virtual int RegisterSmallFont() = 0;
  // The text for the last graphics error.
  virtual std::string LastErrorText() const = 0;

  // Enters the 640 x 480, 16-colour mode: kGraphicsOk, or a negative code
  // when no picture can be shown (the text screen then stays as it is).
  // The frame starts black.
  virtual int EnterGraphicsMode() = 0;
  // The picture, palette indices; valid while in the mode.
  virtual Framebuffer& Frame() = 0;
  // Shows the frame as it stands now, fitted to the window, and again
  // whenever the window changes while in the mode.
  virtual void ShowFrame() = 0;
  // A device that shows no pixels but the terminal's own characters gives
  // the size of its grid of cells here ({0, 0} for a pixel device); the
  // caller then shows its picture with ShowCells, which lays it out for the
  // grid now and again for each new size of the window while in the mode.
  // Valid while in the mode.
  virtual CellGridSize TextGrid() const = 0;
  virtual void ShowCells(CellLayout layout) = 0;
  // Takes the picture away and gives the text screen back; the caller
  // redraws its screen.
  virtual void LeaveGraphicsMode() = 0;
};

// A device that registers and enters its mode in memory only (tests).
std::unique_ptr<GraphicsDevice> MakeMemoryGraphics();

// Shows the frame in the user's terminal: sixel or kitty pictures fitted to
// the window where the terminal has them, a picture in character cells
// otherwise. DORVAK_GRAPHICS=sixel|kitty|text overrides what the terminal
// says of itself.
std::unique_ptr<GraphicsDevice> MakeTerminalGraphics(TerminalSession& session,
                                                     const Environment& environment);

}  // namespace platform
