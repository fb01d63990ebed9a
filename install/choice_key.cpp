#include "install/choice_key.h"

#include "platform/keyboard.h"

namespace dorvak {

std::uint8_t ReadChoiceKey(Pc& pc) {
  const std::uint8_t code = pc.keyboard.ReadKey();
  if (pc.keyboard.KeyPressed()) {
    pc.keyboard.ReadKey();
    return kChoiceEscape;
  }
  return code;
}

std::uint8_t UpperCase(std::uint8_t code) {
  return code >= 'a' && code <= 'z' ? static_cast<std::uint8_t>(code - 'a' + 'A') : code;
}

}  // namespace dorvak
