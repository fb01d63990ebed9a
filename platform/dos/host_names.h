// Host file and folder names, in the locale's character set, as the DOS side
// spells them (code page 437) and back: "Nordsee Öl" is "Nordsee \x99l" on
// screen and in reports. A character code page 437 lacks becomes "?".
#pragma once

#include <string>       // for string
#include <string_view>  // for string_view

#include "platform/characters/locale_charset.h"

namespace platform {

std::string HostNameToCp437(std::string_view host_name,
                            const LocaleCharset& charset = LocaleCharset::User());
// A DOS name's characters in the locale's set; a character the set lacks
// keeps its code page 437 byte.
std::string Cp437ToHostName(std::string_view dos_name,
                            const LocaleCharset& charset = LocaleCharset::User());

// DOS matches names and drive letters with a to z as capitals; its other
// letters keep their case.
inline char DosCapital(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline std::string DosCapitals(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = DosCapital(c);
  return out;
}

}  // namespace platform
