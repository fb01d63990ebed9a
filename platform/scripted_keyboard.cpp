#include "platform/keyboard.h"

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
  codes_.push_back(0);
  codes_.push_back(scan_code);
  return *this;
}

std::uint8_t ScriptedKeyboard::ReadKey() {
  if (codes_.empty()) throw KeyScriptExhausted{};
  const std::uint8_t code = codes_.front();
  codes_.pop_front();
  return code;
}

}  // namespace platform
