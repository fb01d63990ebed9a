/*
 * Provides a graphics device that touches no hardware: both registrations succeed with 0, and the
 * error text never changes.
 */
#include "platform/graphics_device.h"

namespace platform {
namespace {

class MemoryGraphics : public GraphicsDevice {
 public:
  int RegisterDriver() override { return 0; }
  int RegisterSmallFont() override { return 0; }
  std::string LastErrorText() const override { return "No error"; }
};

}  // namespace

std::unique_ptr<GraphicsDevice> MakeMemoryGraphics() { return std::make_unique<MemoryGraphics>(); }

}  // namespace platform
