/*
 * Plays back keystrokes from a queue: the chainable builders append codes, and ReadKey takes them
 * from the front. Pauses sit in the same queue as markers that are never returned as keys.
 */
#include "platform/keyboard.h"

#include <algorithm>  // for count_if

namespace platform {

ScriptedKeyboard& ScriptedKeyboard::Type(std::string_view text) {
  for (char c : text) codes_.push_back(static_cast<std::uint8_t>(c));
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::Code(std::uint8_t code) {
  codes_.push_back(code);
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::Extended(std::uint8_t scan_code) {
  // An extended key takes two reads, first 0 and then the scan code, and so adds two to Remaining.
  codes_.push_back(0);
  codes_.push_back(scan_code);
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::Pause() {
  codes_.push_back(kPause);
  return *this;
}

std::uint8_t ScriptedKeyboard::ReadKey() {
  // Reading past a pause is waiting for the user to type again.
  while (!codes_.empty() && codes_.front() == kPause) codes_.pop_front();
  // A script that runs out throws, since waiting would never end.
  if (codes_.empty()) throw KeyScriptExhausted{};
  const auto code = static_cast<std::uint8_t>(codes_.front());
  codes_.pop_front();
  return code;
}

// A pause at the front reads as no key and stays there until ReadKey drops it.
bool ScriptedKeyboard::KeyPressed() { return !codes_.empty() && codes_.front() != kPause; }

std::size_t ScriptedKeyboard::Remaining() const {
  return static_cast<std::size_t>(std::count_if(codes_.begin(), codes_.end(),
                                                [](std::uint16_t code) { return code != kPause; }));
}

}  // namespace platform
