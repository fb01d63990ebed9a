// The PC keyboard as the program sees it: one code at a time, without echo.
// A printable or control character reads as itself; an extended key reads as
// a zero followed by its scan code, both waiting at once (72 up, 80 down,
// 75 left, 77 right, 73 PgUp, 81 PgDn, 71 Home, 79 End, 82 Ins, 83 Del,
// 15 shift-TAB, 59-68 F1-F10, 133-134 F11-F12).
#pragma once

#include <cstdint>  // for uint8_t
#include <deque>    // for deque
#include <string>   // for string

namespace platform {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits for the next code.
  virtual std::uint8_t ReadKey() = 0;
  // Whether a code is waiting at this moment.
  virtual bool KeyPressed() = 0;
  // Text the terminal marks as pasted: while a field reads (pastes typed),
  // its characters are keys, as if typed; elsewhere (a menu, a yes or no, a
  // wait for any key) a paste is refused whole with one bell, so that its
  // letters choose nothing. A keyboard that cannot tell a paste ignores this.
  virtual void SetPastesTyped(bool typed) { (void)typed; }
  virtual bool PastesTyped() const { return false; }
};

// Pastes are typed for as long as this lives: a field's reader.
class PastesTypedWhileReading {
 public:
  explicit PastesTypedWhileReading(Keyboard& keyboard)
      : keyboard_(keyboard), before_(keyboard.PastesTyped()) {
    keyboard_.SetPastesTyped(true);
  }
  ~PastesTypedWhileReading() { keyboard_.SetPastesTyped(before_); }
  PastesTypedWhileReading(const PastesTypedWhileReading&) = delete;
  PastesTypedWhileReading& operator=(const PastesTypedWhileReading&) = delete;

 private:
  Keyboard& keyboard_;
  bool before_;
};

// Scan codes of the extended keys.
namespace scan {
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59;
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
}  // namespace scan

// Thrown by ScriptedKeyboard when a test's script has run out, so that a
// screen that keeps waiting for keys ends the test instead of hanging it.
struct KeyScriptExhausted {};

// A keyboard fed by a test: everything typed so far is waiting at once, as
// when a user types ahead or pastes.
class ScriptedKeyboard : public Keyboard {
 public:
  // Printable text and control characters, one code each.
  ScriptedKeyboard& Type(std::string_view text);
  ScriptedKeyboard& Code(std::uint8_t code);
  // An extended key: zero, then its scan code.
  ScriptedKeyboard& Extended(std::uint8_t scan_code);
  ScriptedKeyboard& Up() { return Extended(scan::kUp); }
  ScriptedKeyboard& Down() { return Extended(scan::kDown); }
  ScriptedKeyboard& Left() { return Extended(scan::kLeft); }
  ScriptedKeyboard& Right() { return Extended(scan::kRight); }
  ScriptedKeyboard& PageUp() { return Extended(scan::kPageUp); }
  ScriptedKeyboard& PageDown() { return Extended(scan::kPageDown); }
  ScriptedKeyboard& Delete() { return Extended(scan::kDelete); }
  ScriptedKeyboard& F1() { return Extended(scan::kF1); }
  ScriptedKeyboard& Return() { return Code(13); }
  ScriptedKeyboard& Escape() { return Code(27); }
  ScriptedKeyboard& Tab() { return Code(9); }
  // The user stops typing here: the codes after it are not waiting until
  // every code before it has been read.
  ScriptedKeyboard& Pause();

  std::uint8_t ReadKey() override;  // throws KeyScriptExhausted when empty
  bool KeyPressed() override;
  std::size_t Remaining() const;

 private:
  static constexpr std::uint16_t kPause = 0x100;  // never a code
  std::deque<std::uint16_t> codes_;
};

}  // namespace platform
