/*
 * Converts names character by character between the locale's character set and code page 437;
 * neither direction reports failure, as a character without a counterpart gets a substitute.
 */
#include "platform/dos/host_names.h"

#include "platform/characters/cp437.h"

namespace platform {

std::string HostNameToCp437(std::string_view host_name, const LocaleCharset& charset) {
  std::string out;
  for (const char32_t c : charset.Decode(host_name)) {
    const auto code = UnicodeToCp437(c);
    out += code ? static_cast<char>(*code) : '?';
  }
  return out;
}

std::string Cp437ToHostName(std::string_view dos_name, const LocaleCharset& charset) {
  std::string out;
  for (const char ch : dos_name) {
    const auto byte = static_cast<std::uint8_t>(ch);
    // Bytes below 0x80 are copied as they stand; the upper half goes through Unicode.
    if (byte < 0x80) {
      out += ch;
      continue;
    }
    const auto encoded = charset.Encode(Cp437ToUnicode(byte));
    out += encoded ? *encoded : std::string(1, ch);
  }
  return out;
}

}  // namespace platform
