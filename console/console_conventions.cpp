/*
 * Drives the console, speaker, clock and keyboard held by Pc for the text screens. An error
 * message is written first and then sounded, either by Beep, which holds the program for the whole
 * tone, or by RefusedKeyBeep, which remembers across calls whether a burst has rung. The colour
 * setters restore nothing, so whatever is written next takes the colours set last.
 */
#include "console/console_conventions.h"

#include <algorithm>  // for max

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"

namespace dorvak {

namespace {

constexpr int kBeepFrequencyHz = 100;
constexpr int kBeepDurationMs = 300;
constexpr int kLoadWarningRow = 24;
constexpr std::size_t kLoadWarningLength = 60;
// A DOS console line holds at most this many typed characters.
constexpr int kLineInputLength = 127;

constexpr std::uint8_t kReturn = 13;
constexpr std::uint8_t kBackSpace = 8;

}  // namespace

void SetReverseColours(Pc& pc, int colour) {
  pc.console.SetTextColour(0, false);
  // The remainder drops the bright half of the colours: 10 gives background 2, and 15 gives 7.
  pc.console.SetBackground(colour % 8);
}

void SetBlinkingColours(Pc& pc, int colour) {
  pc.console.SetTextColour(0, true);
  pc.console.SetBackground(colour % 8);
}

void SetPlainColours(Pc& pc, int colour) {
  pc.console.SetTextColour(colour, false);
  pc.console.SetBackground(0);
}

void Beep(Pc& pc) {
  pc.speaker.Sound(kBeepFrequencyHz);
  pc.clock.Delay(kBeepDurationMs);
  pc.speaker.NoSound();
}

void RefusedKeyBeep::Refused(Pc& pc) {
  const bool more_waiting = pc.keyboard.KeyPressed();
  // With three refused keys in a row, the first sounds and sets the flag, the second is silent,
  // and the third, with nothing behind it, is silent too and clears the flag for the next burst.
  if (burst_rang_) {
    if (!more_waiting) burst_rang_ = false;
    return;
  }
  if (!more_waiting) {
    Beep(pc);
    return;
  }
  pc.speaker.Sound(kBeepFrequencyHz);
  pc.speaker.NoSound();
  burst_rang_ = true;
}

void RefusedKeyBeep::Accepted(Pc& pc) {
  // While keys still wait the flag stays, so a refused key later in the same paste does not ring
  // again.
  if (!pc.keyboard.KeyPressed()) burst_rang_ = false;
}

namespace {

void WriteError(Pc& pc, std::string_view message) {
  // The two leading blanks count in the position: a message of 20 characters starts its blanks at
  // column 28 and its text at column 30.
  const int length = static_cast<int>(message.size());
  // A message too long to centre starts at the first column.
  pc.console.GotoXY(std::max(1, 38 - length / 2), kMessageRow);
  SetBlinkingColours(pc, 15);
  pc.console.Write("  ");
  pc.console.Write(message);
  pc.console.Write("  ");
}

}  // namespace

void ShowError(Pc& pc, std::string_view message) {
  WriteError(pc, message);
  Beep(pc);
}

void ShowError(Pc& pc, std::string_view message, RefusedKeyBeep& beep) {
  WriteError(pc, message);
  beep.Refused(pc);
}

void ClearMessageLine(Pc& pc, int x, int y) {
  pc.console.GotoXY(1, kMessageRow);
  // Plain colours are set before the row is cleared, so that it is blanked on black; the reverse
  // colours stay set for the field.
  SetPlainColours(pc, 10);
  pc.console.ClearToEndOfLine();
  SetReverseColours(pc, 10);
  pc.console.GotoXY(x, y);
}

void ShowLoadWarning(Pc& pc, std::string_view message) {
  message = message.substr(0, kLoadWarningLength);
  const int length = static_cast<int>(message.size());
  pc.console.GotoXY(1, kLoadWarningRow);
  pc.console.ClearToEndOfLine();
  SetBlinkingColours(pc, 15);
  // After the cut to 60 characters the start can still fall below 1 (25 - 30 is -5), hence the
  // lower bound; 20 characters start at column 15.
  pc.console.GotoXY(std::max(1, 25 - length / 2), kLoadWarningRow);
  pc.console.Write("  ");
  pc.console.Write(message);
  pc.console.Write(" - any key to continue ...  ");
  Beep(pc);
  // Set before the key is read, so that its echo does not blink.
  SetPlainColours(pc, 10);
  // An extended key has no character to show.
  if (const std::uint8_t key = ReadWholeKey(pc); key != 0) pc.console.WriteChar(key);
}

void WaitForReturn(Pc& pc) {
  // A line typed and echoed: pasted text is typed into it.
  const platform::PastesTypedWhileReading pastes_typed(pc.keyboard);
  // Counts only what this loop has echoed, so backspace cannot rub out a prompt to the left.
  int echoed = 0;
  for (;;) {
    const std::uint8_t key = ReadWholeKey(pc);
    if (key == kReturn) break;
    if (key == kBackSpace) {
      if (echoed > 0) {
        // Steps back, covers the character with a blank and steps back again.
        pc.console.Write("\b \b");
        --echoed;
      }
    } else if (key >= 32 && key != 127 && echoed < kLineInputLength) {
      pc.console.WriteChar(key);
      ++echoed;
    }
  }
  pc.console.Write("\r\n");
}

std::uint8_t ReadWholeKey(Pc& pc) {
  const std::uint8_t key = pc.keyboard.ReadKey();
  // A zero with nothing behind it is returned as it is; a second read would wait for another key.
  if (key == 0 && pc.keyboard.KeyPressed()) pc.keyboard.ReadKey();
  return key;
}

void WriteAt(platform::Console& console, int x, int y, std::string_view text) {
  console.GotoXY(x, y);
  console.Write(text);
}

void WriteAt(Pc& pc, int x, int y, std::string_view text) { WriteAt(pc.console, x, y, text); }

}  // namespace dorvak
