/*
 * Takes one key code and, when another is already waiting, swallows it and answers ESC.
 */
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

}  // namespace dorvak
