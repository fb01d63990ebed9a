#include "platform/terminal/key_decoder.h"

#include <algorithm>  // for max
#include <array>     // for array
#include <optional>  // for optional
#include <vector>    // for vector

#include "platform/characters/cp437.h"

namespace platform {
namespace {

constexpr char kEsc = '\x1b';
// A sequence longer than this is junk, not a key.
constexpr std::size_t kMaxSequence = 64;
// A reply string (DCS, APC, OSC) longer than this is dropped unread.
constexpr std::size_t kMaxReply = 64 * 1024;

// The PC scan codes of the keys that have one, plain and with shift, CTRL
// and ALT, as the PC BIOS gives them (shift leaves the cursor keys as they
// are).
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};
enum NamedKey : int {
  kHome, kUp, kPageUp, kLeft, kRight, kEnd, kDown, kPageDown, kInsert, kDelete,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
};
constexpr std::array<ScanCodes, 22> kScanCodes = {{
    {71, 71, 119, 151},  {72, 72, 141, 152},  {73, 73, 132, 153},  {75, 75, 115, 155},
    {77, 77, 116, 157},  {79, 79, 117, 159},  {80, 80, 145, 160},  {81, 81, 118, 161},
    {82, 82, 146, 162},  {83, 83, 147, 163},  {59, 84, 94, 104},   {60, 85, 95, 105},
    {61, 86, 96, 106},   {62, 87, 97, 107},   {63, 88, 98, 108},   {64, 89, 99, 109},
    {65, 90, 100, 110},  {66, 91, 101, 111},  {67, 92, 102, 112},  {68, 93, 103, 113},
    {133, 135, 137, 139}, {134, 136, 138, 140},
}};

// xterm's modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl, 8 meta).
std::uint8_t ScanCodeFor(NamedKey key, int modifier_parameter) {
  const ScanCodes& codes = kScanCodes[static_cast<std::size_t>(key)];
  const int bits = modifier_parameter > 1 ? modifier_parameter - 1 : 0;
  if (bits & 4) return codes.ctrl;
  if (bits & (2 | 8)) return codes.alt;
  if (bits & 1) return codes.shift;
  return codes.plain;
}

// The key of a final byte shared by CSI and SS3 forms (ESC [ A, ESC O A).
std::optional<NamedKey> KeyOfFinal(char final) {
  switch (final) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return kF1;
    case 'Q': return kF2;
    case 'R': return kF3;
    case 'S': return kF4;
    default: return std::nullopt;
  }
}

// The key of a VT220 form ESC [ n ~ (rxvt's 7 and 8 for Home and End, its
// 11-15 for F1-F5 too).
std::optional<NamedKey> KeyOfTilde(int n) {
  switch (n) {
    case 1: case 7: return kHome;
    case 2: return kInsert;
    case 3: return kDelete;
    case 4: case 8: return kEnd;
    case 5: return kPageUp;
    case 6: return kPageDown;
    case 11: return kF1;
    case 12: return kF2;
    case 13: return kF3;
    case 14: return kF4;
    case 15: return kF5;
    case 17: return kF6;
    case 18: return kF7;
    case 19: return kF8;
    case 20: return kF9;
    case 21: return kF10;
    case 23: return kF11;
    case 24: return kF12;
    default: return std::nullopt;
  }
}

// "1;5" -> {1, 5}; an empty parameter is 0; sub-parameters (":") dropped.
std::vector<int> Parameters(std::string_view text) {
  std::vector<int> values{0};
  bool in_sub = false;
  for (char c : text) {
    if (c == ';') {
      values.push_back(0);
      in_sub = false;
    } else if (c == ':') {
      in_sub = true;
    } else if (c >= '0' && c <= '9' && !in_sub) {
      int& v = values.back();
      if (v < 100000) v = v * 10 + (c - '0');
    }
  }
  return values;
}

// The scan code the PC gives a key held with ALT (zero for those it gives
// none): the letters by their key's place, the top row's digits, - and =.
std::uint8_t AltScanCode(char c) {
  static constexpr std::string_view kQwertyRows[] = {"qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static constexpr std::uint8_t kRowStarts[] = {16, 30, 43};
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (std::size_t row = 0; row < 3; ++row) {
    const std::size_t at = kQwertyRows[row].find(c);
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(kRowStarts[row] + at);
  }
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + (c - '1'));
  if (c == '0') return 129;
  if (c == '-') return 130;
  if (c == '=') return 131;
  return 0;
}

// The bytes of the UTF-8 character at the front of `in`, 0 when it is not
// whole yet, 1 for a byte that starts none.
std::size_t Utf8Length(std::string_view in) {
  const auto lead = static_cast<std::uint8_t>(in[0]);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 1;
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= in.size()) return 0;
    if ((static_cast<std::uint8_t>(in[i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

bool IsParameterByte(char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediateByte(char c) { return c >= 0x20 && c <= 0x2F; }
bool IsFinalByte(char c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

bool KeyDecoder::Room(std::size_t codes) {
  if (!dropping_ && keys_.size() + codes <= kMaxQueuedCodes) return true;
  if (!dropping_) drop_notice_ = true;
  dropping_ = true;
  return false;
}

void KeyDecoder::Extended(std::uint8_t scan_code) {
  // Both halves or neither: a lone zero would take the next key as its scan code.
  if (!Room(2)) return;
  keys_.push_back(0);
  keys_.push_back(scan_code);
}

void KeyDecoder::PasteMarker(std::uint16_t marker) {
  // A second start inside a paste, or an end outside one, marks nothing.
  if ((marker == kPasteStart) == in_paste_) return;
  in_paste_ = marker == kPasteStart;
  // Markers are kept in a flood too, so that the end of a paste is never
  // lost; a paste that lost all its text to the flood goes with it, so the
  // queue outgrows its limit by one marker at most.
  if (dropping_ && marker == kPasteEnd && !keys_.empty() && keys_.back() == kPasteStart) {
    keys_.pop_back();
    return;
  }
  keys_.push_back(marker);
}

std::uint16_t KeyDecoder::TakeKey() {
  const std::uint16_t code = keys_.front();
  keys_.pop_front();
  return code;
}

void KeyDecoder::Reply(std::string_view reply) {
  // Replies nobody takes (a terminal that keeps sending them) are not kept
  // without end.
  if (replies_.size() + reply.size() <= kMaxReply) replies_.append(reply);
}

std::string KeyDecoder::TakeReplies() {
  std::string out;
  out.swap(replies_);
  return out;
}

void KeyDecoder::Feed(std::string_view bytes) {
  held_.append(bytes);
  Drain(false);
}

void KeyDecoder::Timeout() { Drain(true); }

void KeyDecoder::Drain(bool final) {
  std::size_t used = 0;
  while (used < held_.size()) {
    const std::size_t n = DecodeOne(std::string_view(held_).substr(used), final);
    if (n == 0) break;
    used += n;
  }
  held_.erase(0, used);
}

std::size_t KeyDecoder::CutOff() {
  Unknown();
  skipping_sequence_ = true;
  return kMaxSequence;
}

std::size_t KeyDecoder::DecodeOne(std::string_view in, bool final) {
  if (skipping_sequence_) {
    // The rest of a sequence cut off for its length: its parameter and
    // intermediate bytes and the final byte that ends it.
    std::size_t n = 0;
    while (n < in.size() && (IsParameterByte(in[n]) || IsIntermediateByte(in[n]))) ++n;
    if (n < in.size()) {
      skipping_sequence_ = false;
      if (IsFinalByte(in[n])) ++n;
    }
    if (n > 0) return n;
  }
  const auto byte = static_cast<std::uint8_t>(in[0]);
  const bool follows_cr = after_cr_;
  after_cr_ = byte == 0x0d;
  switch (byte) {
    case 0x1b:
      return DecodeEscape(in, final);
    case 0x7f:  // the terminal's BackSpace
      Char(8);
      return 1;
    case 0x0d:  // RETURN
      Char(13);
      return 1;
    case 0x0a:  // the end of a CR LF pair; alone it is CTRL-J, which the PC refuses
      if (!follows_cr) Char(10);
      return 1;
    case 0x00:  // CTRL-@, as the PC gives it; a bare 0 would start an extended key
      Extended(3);
      return 1;
    default:
      break;
  }
  if (byte >= 0x80) return DecodeUtf8(in, final);
  Char(byte);
  return 1;
}

std::size_t KeyDecoder::DecodeEscape(std::string_view in, bool final) {
  if (in.size() < 2) {
    if (!final) return 0;  // a sequence may follow
    Char(27);
    return 1;
  }
  switch (in[1]) {
    case '[':
      return DecodeCsi(in, final);
    case 'O':
      return DecodeSs3(in, final);
    case '_':  // APC; a kitty graphics reply (ESC _ G) even when it comes late
      if (expecting_reply_) return DecodeString(in, final);
      if (in.size() < 3 && !final) return 0;
      if (in.size() >= 3 && in[2] == 'G') return DecodeString(in, final);
      break;
    case ']':  // OSC and DCS replies; otherwise ALT+] and ALT+P, typed keys
    case 'P':
      if (expecting_reply_) return DecodeString(in, final);
      break;
    default:
      break;
  }
  return DecodeAlt(in, final);
}

std::size_t KeyDecoder::DecodeAlt(std::string_view in, bool final) {
  // Another ESC: the first was the ESC key, pressed twice or sent late by
  // tmux just before a sequence.
  if (in[1] == kEsc) {
    Char(27);
    return 1;
  }
  // ESC and a key in one go is ALT with that key, one extended key (or tmux
  // passing a quickly typed key with the ESC): never the ESC key and a typed
  // character, which could leave a screen and then act on the character.
  if (static_cast<std::uint8_t>(in[1]) >= 0x80) {
    const std::size_t length = Utf8Length(in.substr(1));
    if (length == 0 && !final) return 0;
    Unknown();
    return 1 + std::max<std::size_t>(length, 1);
  }
  if (const std::uint8_t scan_code = AltScanCode(in[1]); scan_code != 0)
    Extended(scan_code);
  else
    Unknown();
  return 2;
}

std::size_t KeyDecoder::DecodeCsi(std::string_view in, bool final) {
  // Linux console F1-F5: ESC [ [ A .. E
  if (in.size() >= 3 && in[2] == '[') {
    if (in.size() < 4) {
      if (!final) return 0;
      Unknown();
      return 3;
    }
    if (in[3] >= 'A' && in[3] <= 'E')
      Extended(ScanCodeFor(static_cast<NamedKey>(kF1 + (in[3] - 'A')), 1));
    else
      Unknown();
    return 4;
  }
  std::size_t i = 2;
  while (i < in.size() && i < kMaxSequence && IsParameterByte(in[i])) ++i;
  const std::size_t parameters_end = i;
  while (i < in.size() && i < kMaxSequence && IsIntermediateByte(in[i])) ++i;
  // Too long for any key: one unknown key, and the rest of the sequence is
  // dropped as it comes, wherever the reads cut it, rather than typed.
  if (i >= kMaxSequence) return CutOff();
  if (i >= in.size()) {
    if (!final) return 0;
    if (in.size() == 2) return DecodeAlt(in, final);  // ALT+[
    Unknown();  // cut off
    return in.size();
  }
  if (!IsFinalByte(in[i])) {
    // A byte that belongs to no sequence: drop what came before it and
    // decode the byte afresh.
    Unknown();
    return i;
  }
  const std::size_t length = i + 1;
  const std::string_view parameters = in.substr(2, parameters_end - 2);
  const std::string_view intermediates = in.substr(parameters_end, i - parameters_end);
  const char final_byte = in[i];

  const bool private_marker =
      !parameters.empty() && (parameters[0] == '<' || parameters[0] == '=' ||
                              parameters[0] == '>' || parameters[0] == '?');
  // Terminal reports, never keys: device attributes (CSI ? .. c), mode and
  // status reports, window reports (CSI .. t), cursor reports while a query
  // is out.
  if (private_marker || final_byte == 't' || final_byte == 'c' || final_byte == 'n' ||
      !intermediates.empty() || (final_byte == 'R' && expecting_reply_)) {
    Reply(in.substr(0, length));
    return length;
  }

  const std::vector<int> values = Parameters(parameters);
  const int modifier = values.size() > 1 ? values[1] : 1;
  if (final_byte == '~' && values.size() == 1 && (values[0] == 200 || values[0] == 201)) {
    PasteMarker(values[0] == 200 ? kPasteStart : kPasteEnd);
  } else if (final_byte == '~') {
    if (auto key = KeyOfTilde(values[0]))
      Extended(ScanCodeFor(*key, modifier));
    else
      Unknown();
  } else if (final_byte == 'Z') {
    Extended(15);  // shift-TAB
  } else if (auto key = KeyOfFinal(final_byte)) {
    Extended(ScanCodeFor(*key, modifier));
  } else {
    Unknown();
  }
  return length;
}

std::size_t KeyDecoder::DecodeSs3(std::string_view in, bool final) {
  std::size_t i = 2;
  while (i < in.size() && i < kMaxSequence && (in[i] == ';' || (in[i] >= '0' && in[i] <= '9'))) ++i;
  if (i >= kMaxSequence) return CutOff();
  if (i >= in.size()) {
    if (!final) return 0;
    if (in.size() == 2) return DecodeAlt(in, final);  // ALT+O
    Unknown();
    return in.size();
  }
  const char final_byte = in[i];
  const std::vector<int> values = Parameters(in.substr(2, i - 2));
  // ESC O 5 P and ESC O 1;5 P both occur for CTRL-F1.
  const int modifier = values.size() > 1 ? values[1] : (values[0] > 1 ? values[0] : 1);
  if (auto key = KeyOfFinal(final_byte)) {
    Extended(ScanCodeFor(*key, modifier));
  } else if (final_byte == 'M') {
    Char(13);  // keypad ENTER
  } else if (final_byte >= 'j' && final_byte <= 'y') {
    // Application keypad: * + , - . / 0-9
    static constexpr std::string_view kKeypad = "*+,-./0123456789";
    Char(static_cast<std::uint8_t>(kKeypad[static_cast<std::size_t>(final_byte - 'j')]));
  } else if (final_byte == 'X') {
    Char('=');
  } else if (IsFinalByte(final_byte)) {
    Unknown();
  } else {
    Unknown();
    return i;  // the odd byte is decoded afresh
  }
  return i + 1;
}

std::size_t KeyDecoder::DecodeString(std::string_view in, bool final) {
  for (std::size_t i = 2; i < in.size(); ++i) {
    const bool bel_end = in[i] == '\x07' && in[1] == ']';
    const bool st_end = in[i] == kEsc && i + 1 < in.size() && in[i + 1] == '\\';
    if (bel_end || st_end) {
      const std::size_t length = i + (st_end ? 2 : 1);
      Reply(in.substr(0, length));
      return length;
    }
  }
  // Not ended yet: wait for the rest, unless it never comes or is absurdly
  // long; an unfinished reply is dropped, it holds no keys.
  if (!final && in.size() < kMaxReply) return 0;
  return in.size();
}

std::size_t KeyDecoder::DecodeUtf8(std::string_view in, bool final) {
  const auto lead = static_cast<std::uint8_t>(in[0]);
  std::size_t length = 0;
  char32_t code_point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
  } else {
    Char(lead);  // not UTF-8: a terminal sending bytes as they are
    return 1;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= in.size()) {
      if (!final) return 0;
      Char(lead);
      return 1;
    }
    const auto next = static_cast<std::uint8_t>(in[i]);
    if ((next & 0xC0) != 0x80) {
      Char(lead);
      return 1;
    }
    code_point = (code_point << 6) | (next & 0x3F);
  }
  // One typed character is one code: its PC code, or one refused key.
  if (auto code = UnicodeToCp437(code_point); code && *code >= 0x80)
    Char(*code);
  else
    Unknown();
  return length;
}

}  // namespace platform
