/*
 * Turns code points into the bytes of the locale's character set and back. The set's name, given
 * or read once from the environment, decides the path at construction: UTF-8 is encoded and
 * decoded without iconv, and other sets go through a converter opened for each character, with
 * UTF-32LE as the Unicode side. Code points and bytes below 0x80 skip iconv, so ASCII still works
 * when iconv does not know the name.
 */
#include "platform/characters/locale_charset.h"

#include <iconv.h>     // for iconv_open, iconv
#include <langinfo.h>  // for nl_langinfo

#include <cerrno>   // for errno
#include <clocale>  // for setlocale

#include "platform/characters/cp437.h"

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool NamesUtf8(const std::string& name) {
  std::string folded;
  // Case, hyphens and underscores are dropped, so "utf8", "UTF-8" and "utf_8" all match.
  for (const char c : name)
    if (c != '-' && c != '_') folded += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return folded == "UTF8";
}

// An iconv conversion, closed on destruction.
class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(::iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) ::iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  // Converts all of `in`; false when a character does not convert.
  bool Run(std::string_view in, std::string* out) {
    char* in_ptr = const_cast<char*>(in.data());
    std::size_t in_left = in.size();
    char buffer[64];
    while (in_left > 0) {
      char* out_ptr = buffer;
      std::size_t out_left = sizeof buffer;
      const std::size_t r = ::iconv(handle_, &in_ptr, &in_left, &out_ptr, &out_left);
      out->append(buffer, static_cast<std::size_t>(out_ptr - buffer));
      // E2BIG only means the 64-byte buffer filled up; iconv has moved in_ptr and in_left on, so
      // the next round continues from there. Other errors stop the loop, with the output so far
      // already in `out`.
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t handle_;
};

std::string Utf32(char32_t c) {
  std::string bytes(4, '\0');
  // Lowest byte first, whatever the machine's byte order, to match "UTF-32LE": 0x20AC becomes AC
  // 20 00 00.
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>((c >> (8 * i)) & 0xFF);
  return bytes;
}

}  // namespace

LocaleCharset::LocaleCharset(std::string name) : name_(std::move(name)), utf8_(NamesUtf8(name_)) {}

const LocaleCharset& LocaleCharset::User() {
  static const LocaleCharset charset = [] {
    // Only long enough to read the name: the program's formatting and
    // character classes stay those of the "C" locale.
    const char* chosen = std::setlocale(LC_CTYPE, "");
    std::string name = chosen != nullptr ? ::nl_langinfo(CODESET) : "ANSI_X3.4-1968";
    std::setlocale(LC_CTYPE, "C");
    return LocaleCharset(name);
  }();
  return charset;
}

std::optional<std::string> LocaleCharset::Encode(char32_t code_point) const {
  if (code_point < 0x80) return std::string(1, static_cast<char>(code_point));
  if (utf8_) return EncodeUtf8(code_point);
  Converter to_locale(name_.c_str(), "UTF-32LE");
  std::string out;
  if (!to_locale.ok() || !to_locale.Run(Utf32(code_point), &out) || out.empty())
    return std::nullopt;
  return out;
}

std::u32string LocaleCharset::Decode(std::string_view text) const {
  std::u32string out;
  if (utf8_) {
    for (std::size_t i = 0; i < text.size();) {
      const auto lead = static_cast<unsigned char>(text[i]);
      int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                   : (lead & 0xF8) == 0xF0 ? 4 : 0;
      // The lead byte's payload bits; each continuation byte then adds six. E2 82 AC gives 2, then
      // 0x82, then 0x20AC.
      char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
      bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
      for (int k = 1; valid && k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        valid = (next & 0xC0) == 0x80;
        c = (c << 6) | (next & 0x3F);
      }
      // Overlong forms and surrogates are not characters either.
      static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
      // `valid` must be tested first, as a length of 0 has no meaningful entry in the table. C0 80
      // decodes to 0, below the 0x80 a two-byte form needs, and is rejected.
      if (valid && (c < kSmallest[length] || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF))
        valid = false;
      if (!valid) {
        out += kReplacement;
        // Only one byte is skipped, so decoding resumes at the next one: a text ending in E2 82
        // yields two replacements.
        ++i;
        continue;
      }
      out += c;
      i += static_cast<std::size_t>(length);
    }
    return out;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      out += byte;
      continue;
    }
    // Each byte on its own: the non-UTF-8 sets a terminal meets are single
    // byte sets.
    Converter from_locale("UTF-32LE", name_.c_str());
    std::string wide;
    // Four bytes are exactly one UTF-32 character; any other size counts as a failure.
    if (!from_locale.ok() || !from_locale.Run(text.substr(i, 1), &wide) || wide.size() != 4) {
      out += kReplacement;
      continue;
    }
    char32_t c = 0;
    for (int k = 3; k >= 0; --k) c = (c << 8) | static_cast<unsigned char>(wide[static_cast<std::size_t>(k)]);
    out += c;
  }
  return out;
}

}  // namespace platform
