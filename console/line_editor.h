// The key reader and the one-line field editor that every typed text goes
// through.
#pragma once

#include <cstdint>  // for uint8_t
#include <string>   // for string

#include "console/console_conventions.h"
#include "platform/pc.h"

namespace dorvak {

using platform::Pc;

// Editor key codes; a printable character (32..126) stands for itself.
enum EditKey : std::uint8_t {
  KeyEscape = 0,
  KeyRight = 4,
  KeyUp = 5,
  KeyView = 7,
  KeyBackSpace = 8,
  KeyTab = 9,
  KeyReturn = 13,
  KeyPageUp = 17,
  KeyLeft = 19,
  KeyDelete = 20,
  KeyDown = 24,
  KeyClear = 25,
  KeyPageDown = 26,
};

// Waits for a key that maps to an editor key code; every other key beeps.
std::uint8_t GetEditKey(Pc& pc);
// The same, with the beep of refused keys kept over several calls, so that
// a burst of them rings once.
std::uint8_t GetEditKey(Pc& pc, RefusedKeyBeep& refused);
// Edits `text` in the field of `max_length` cells at (x, y) of the current
// window; returns the key that left the field.
std::uint8_t EditField(Pc& pc, int x, int y, int max_length, std::string& text);
void RedrawField(Pc& pc, int x, int y, int max_length, const std::string& text);

}  // namespace dorvak
