// The graphics adapter: the 640 x 480, 16-colour mode that the screen graph
// draws in.
#pragma once

#include <memory>  // for unique_ptr
#include <string>  // for string

namespace platform {

class GraphicsDevice {
 public:
  virtual ~GraphicsDevice() = default;
  // Registration of the VGA driver and of the small stroked font, built into
  // the program: 0 on success, otherwise a negative graphics error code.
  virtual int RegisterDriver() = 0;
  virtual int RegisterSmallFont() = 0;
  // The text for the last graphics error.
  virtual std::string LastErrorText() const = 0;
};

// A device that registers and enters its mode in memory only (tests).
std::unique_ptr<GraphicsDevice> MakeMemoryGraphics();

}  // namespace platform
