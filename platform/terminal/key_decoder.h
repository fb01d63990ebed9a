// Turns the bytes a terminal sends into the PC keyboard's codes: a character
// as itself, an extended key as 0 and its scan code (both queued together).
// Understands the xterm, VT220, rxvt, Linux console and tmux key sequences,
// application cursor and keypad modes and the xterm modifier forms
// (CSI 1;5C). Replies of the terminal to queries (device attributes, kitty
// graphics answers, cursor reports) are kept apart from the keys. Text the
// terminal marks as pasted (bracketed paste, ESC [ 200 ~ ... ESC [ 201 ~)
// comes between two markers, which are no key codes.
// Pure: no terminal needed, so every sequence can be checked in a test.
#pragma once

#include <cstdint>      // for uint8_t
#include <deque>        // for deque
#include <string>       // for string
#include <string_view>  // for string_view

namespace platform {

// The scan code given to a sequence the decoder does not know. No PC key has
// it, so the program refuses it as one key (one beep).
inline constexpr std::uint8_t kUnknownScanCode = 255;

// The start and the end of a paste among the codes: above every code, so
// that no reader takes them for a key. They come in pairs, never nested.
inline constexpr std::uint16_t kPasteStart = 0x100;
inline constexpr std::uint16_t kPasteEnd = 0x101;

class KeyDecoder {
 public:
  // At most this many codes wait to be read: far more than any paste a user
  // means, few enough to be worked off in well under a second. Keys beyond
  // it are dropped, and so is the rest of that flood, until EndFlood (the
  // input has gone quiet).
  static constexpr std::size_t kMaxQueuedCodes = std::size_t{1} << 16;

  void Feed(std::string_view bytes);
  // No more bytes came within the wait after a held start of a sequence: a
  // lone ESC is the ESC key, a cut-off sequence one unknown key.
  void Timeout();
  // Whether a start of a sequence is held, waiting for more bytes.
  bool Holding() const { return !held_.empty(); }

  // Keys are being dropped: the queue ran full and its flood goes on.
  bool Dropping() const { return dropping_; }
  // The input was quiet before the bytes that come next: keys are taken again.
  void EndFlood() { dropping_ = false; }
  // Whether keys began to be dropped since the last call (one ring each).
  bool TakeDropNotice() {
    const bool notice = drop_notice_;
    drop_notice_ = false;
    return notice;
  }

  // The codes and paste markers, in order.
  bool HasKey() const { return !keys_.empty(); }
  std::uint16_t NextKey() const { return keys_.front(); }
  std::uint16_t TakeKey();
  std::size_t QueuedKeys() const { return keys_.size(); }

  // While a query is out, DCS, OSC and APC strings and cursor reports
  // (CSI r;c R) count as replies; otherwise ESC P is ALT+P, CSI 1;2R
  // is shift-F3, and only a kitty graphics reply (ESC _ G) is a string.
  void ExpectReply(bool expecting) { expecting_reply_ = expecting; }
  // The whole reply sequences received so far, in order; taking empties it.
  const std::string& Replies() const { return replies_; }
  std::string TakeReplies();

 private:
  // Decodes one item from the front of held_; returns the bytes it used, 0
  // when the item is not complete yet (only when more bytes may come).
  std::size_t DecodeOne(std::string_view in, bool final);
  std::size_t DecodeEscape(std::string_view in, bool final);
  // ESC and the byte after it that starts no sequence.
  std::size_t DecodeAlt(std::string_view in, bool final);
  std::size_t DecodeCsi(std::string_view in, bool final);
  std::size_t DecodeSs3(std::string_view in, bool final);
  std::size_t DecodeString(std::string_view in, bool final);
  std::size_t DecodeUtf8(std::string_view in, bool final);
  void Drain(bool final);
  // A sequence too long for any key: one unknown key; its rest is skipped.
  std::size_t CutOff();

  void Char(std::uint8_t code) {
    if (Room(1)) keys_.push_back(code);
  }
  void Extended(std::uint8_t scan_code);
  void Reply(std::string_view reply);
  // Whether `codes` more fit; starts dropping when they do not.
  bool Room(std::size_t codes);
  void Unknown() { Extended(kUnknownScanCode); }
  void PasteMarker(std::uint16_t marker);

  std::string held_;
  std::deque<std::uint16_t> keys_;
  std::string replies_;
  bool expecting_reply_ = false;
  // The last byte was a CR: an LF right after it, even in the next read
  // (a pasted CR LF line end split between reads), is part of that RETURN.
  bool after_cr_ = false;
  // Dropping the rest of a sequence that was cut off for its length.
  bool skipping_sequence_ = false;
  bool dropping_ = false;
  bool drop_notice_ = false;
  // Between a paste's start and its end.
  bool in_paste_ = false;
};

}  // namespace platform
