// How the installer's menus read keys.
#pragma once

#include <cstdint>  // for uint8_t

#include "platform/pc.h"

namespace dorvak {

using platform::Pc;

inline constexpr std::uint8_t kChoiceEscape = 27;

// One key code. When a second code is already waiting (an extended key's
// scan code, or a key typed ahead) both are read and the answer is ESC,
// which no menu accepts: an arrow key is one refused key, not two.
std::uint8_t ReadChoiceKey(Pc& pc);

}  // namespace dorvak
