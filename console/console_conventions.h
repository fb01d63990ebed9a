// The console conventions every text screen shares: the colour settings, the
// error tone, the message line of the forms, the load warning and the wait
// for RETURN.
#pragma once

#include <cstdint>      // for uint8_t
#include <string_view>  // for string_view

#include "platform/console.h"
#include "platform/pc.h"

namespace dorvak {

using platform::Pc;

// Black text, not blinking, on background c modulo 8.
void SetReverseColours(Pc& pc, int colour);
// Blinking black text on background c modulo 8.
void SetBlinkingColours(Pc& pc, int colour);
// Text in colour c, not blinking, on black.
void SetPlainColours(Pc& pc, int colour);
// 100 Hz for 300 ms, then silence.
void Beep(Pc& pc);
// The beep for refused keys. A refused key on its own gets the full beep; a
// refused key with more keys already waiting (a paste, keys typed ahead)
// rings once for the whole burst and does not wait, so the keys behind it,
// ESC among them, are not held up. One of these lives as long as the
// screen that reads the keys.
class RefusedKeyBeep {
 public:
  // After a refused key has been read.
  void Refused(Pc& pc);
  // After an accepted key has been read: a burst that has run out is over.
  void Accepted(Pc& pc);

 private:
  bool burst_rang_ = false;
};
// Row 21 of the current window.
inline constexpr int kMessageRow = 21;
// A centred blinking message on the message row, with a beep; does not wait.
void ShowError(Pc& pc, std::string_view message);
// The same for a refused key: the message shows, and the beep is the
// refused key's, once for a burst.
void ShowError(Pc& pc, std::string_view message, RefusedKeyBeep& beep);
// Blanks the message row and sets the field colours; cursor to (x, y).
void ClearMessageLine(Pc& pc, int x, int y);
// A blinking warning on screen row 24 that waits for a key.
void ShowLoadWarning(Pc& pc, std::string_view message);
// Reads one line with echo and discards it.
void WaitForReturn(Pc& pc);
// One key without echo; an extended key is read whole (its zero is returned,
// its scan code dropped), so the scan code never reaches the next screen as a
// typed character. A code waiting behind anything else is type-ahead and stays.
std::uint8_t ReadWholeKey(Pc& pc);
// Text at a position of the current window, in the current colours.
void WriteAt(platform::Console& console, int x, int y, std::string_view text);
void WriteAt(Pc& pc, int x, int y, std::string_view text);

}  // namespace dorvak
