/*
 * Maps graphics result codes to message text; a code without its own case keeps its number, so -5
 * gives "Graphics error (-5)".
 */
#include "platform/pictures/graphics_device.h"

namespace platform {

std::string GraphicsErrorText(int code) {
  switch (code) {
    case kGraphicsOk:
      return "No error";
    case kGraphicsNotDetected:
      return "Graphics hardware not detected";
    case kGraphicsDriverMissing:
      return "Device driver not available";
    case kGraphicsFontMissing:
      return "Font not available";
    default:
      return "Graphics error (" + std::to_string(code) + ")";
  }
}

}  // namespace platform
