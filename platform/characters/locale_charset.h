// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG), and
// characters turned into it and back. The program's own locale stays "C":
// only the name of the character set is read from the environment's.
#pragma once

#include <optional>     // for optional
#include <string>       // for string
#include <string_view>  // for string_view

namespace platform {

class LocaleCharset {
 public:
  // A character set by its iconv name ("UTF-8", "ISO-8859-1",
  // "ANSI_X3.4-1968"); an unknown name counts as ASCII.
  explicit LocaleCharset(std::string name);
  // The character set the environment's locale names.
  static const LocaleCharset& User();

  const std::string& Name() const { return name_; }
  bool IsUtf8() const { return utf8_; }
  // The bytes of one character in this set, nothing when it has none.
  std::optional<std::string> Encode(char32_t code_point) const;
  // The characters of a text in this set; a byte that is not a character of
  // it comes back as U+FFFD.
  std::u32string Decode(std::string_view text) const;

 private:
  std::string name_;
  bool utf8_ = false;
};

}  // namespace platform
