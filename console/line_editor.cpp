/*
 * Turns raw key bytes into one set of editor codes and applies them to a string shown in a field
 * of fixed width. GetEditKey loops until a key maps, and EditField either returns that key or
 * changes the text or the cursor's place. The caller's string is edited directly, so the changes
 * remain even when the field is left with Escape. One RefusedKeyBeep serves a whole stay in the
 * field, which carries a burst over from key to key.
 */
#include "console/line_editor.h"

#include <algorithm>  // for min

#include "console/console_conventions.h"
#include "platform/console.h"
#include "platform/keyboard.h"

namespace dorvak {

namespace {

constexpr std::uint8_t kEscapeCharacter = 27;
constexpr std::uint8_t kNoKey = 0xFF;  // a refused key; never an editor key code

// The editor key of an extended key's scan code, or kNoKey.
std::uint8_t FromScanCode(std::uint8_t scan_code) {
  switch (scan_code) {
    case platform::scan::kRight:
    case platform::scan::kShiftTab:
      return KeyRight;
    case platform::scan::kUp:
      return KeyUp;
    case platform::scan::kPageUp:
      return KeyPageUp;
    case platform::scan::kLeft:
      return KeyLeft;
    case platform::scan::kDown:
      return KeyDown;
    case platform::scan::kPageDown:
      return KeyPageDown;
    case platform::scan::kDelete:
      return KeyDelete;
    default:
      return kNoKey;
  }
}

// The editor key of an ordinary character, or kNoKey.
std::uint8_t FromCharacter(std::uint8_t ch) {
  // ESC arrives as 27 but is returned as KeyEscape, which is 0. A raw zero does not reach this
  // function, since GetEditKey takes it as the start of an extended key.
  if (ch == kEscapeCharacter) return KeyEscape;
  if (ch >= 32 && ch <= 126) return ch;
  // These control characters already equal their editor codes, so Ctrl-D (4) moves right just as
  // the arrow key does.
  switch (ch) {
    case KeyRight:
    case KeyUp:
    case KeyView:
    case KeyBackSpace:
    case KeyTab:
    case KeyReturn:
    case KeyPageUp:
    case KeyLeft:
    case KeyDelete:
    case KeyDown:
    case KeyClear:
    case KeyPageDown:
      return ch;
    default:
      return kNoKey;
  }
}

bool LeavesField(std::uint8_t key) {
  switch (key) {
    case KeyUp:
    case KeyDown:
    case KeyReturn:
    case KeyTab:
    case KeyPageUp:
    case KeyPageDown:
    case KeyView:
    case KeyEscape:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::uint8_t GetEditKey(Pc& pc) {
  RefusedKeyBeep refused;
  return GetEditKey(pc, refused);
}

std::uint8_t GetEditKey(Pc& pc, RefusedKeyBeep& refused) {
  // A field takes pasted text as typed keys.
  const platform::PastesTypedWhileReading pastes_typed(pc.keyboard);
  for (;;) {
    const std::uint8_t first = pc.keyboard.ReadKey();
    std::uint8_t key = kNoKey;
    // Only a zero starts an extended key; anything else waiting behind an
    // ordinary character is type-ahead and is read on the next call.
    if (first == 0) {
      // A lone zero leaves kNoKey in place and is refused, instead of waiting for a scan code.
      if (pc.keyboard.KeyPressed()) key = FromScanCode(pc.keyboard.ReadKey());
    } else {
      key = FromCharacter(first);
    }
    if (key != kNoKey) {
      refused.Accepted(pc);
      return key;
    }
    refused.Refused(pc);
  }
}

void RedrawField(Pc& pc, int x, int y, int max_length, const std::string& text) {
  pc.console.GotoXY(x, y);
  // The full width is blanked first, so a text that got shorter leaves no old characters behind. A
  // longer text is cut on the screen only.
  pc.console.Write(std::string(static_cast<std::size_t>(std::max(max_length, 0)), ' '));
  pc.console.GotoXY(x, y);
  pc.console.Write(std::string_view(text).substr(0, static_cast<std::size_t>(std::max(max_length, 0))));
  pc.console.GotoXY(x, y);
}

std::uint8_t EditField(Pc& pc, int x, int y, int max_length, std::string& text) {
  // At least 1, so that place always has a cell and the loop that makes room for a typed character
  // can end.
  const std::size_t max_size = static_cast<std::size_t>(std::max(max_length, 1));
  std::size_t place = 1;  // the cursor's place in the field, from 1
  const auto move_cursor = [&] { pc.console.GotoXY(x + static_cast<int>(place) - 1, y); };
  const auto redraw = [&] {
    RedrawField(pc, x, y, max_length, text);
    move_cursor();
  };

  pc.console.GotoXY(x, y);
  RefusedKeyBeep refused;
  for (;;) {
    const std::uint8_t key = GetEditKey(pc, refused);
    // The first key after entry always clears an old message, even one that leaves the field. The
    // call puts the cursor at (x, y), which is right only for place 1.
    if (place == 1) ClearMessageLine(pc, x, y);
    if (LeavesField(key)) return key;
    switch (key) {
      case KeyClear:
        text.clear();
        place = 1;
        redraw();
        break;
      case KeyBackSpace:
        // place is unsigned, so this test also keeps place - 2 from wrapping. In "abc" at place 3,
        // index 1 goes, leaving "ac" at place 2.
        if (place > 1) {
          if (place - 2 < text.size()) text.erase(place - 2, 1);
          --place;
          redraw();
        }
        break;
      case KeyDelete:
        if (place - 1 < text.size()) text.erase(place - 1, 1);
        redraw();
        break;
      case KeyLeft:
        if (place > 1) {
          --place;
          move_cursor();
        }
        break;
      case KeyRight:
        // The cursor may stand one past the text, to append, but not past the last cell: with 5
        // cells, "abc" stops it at 4 and "abcde" at 5.
        if (place < max_size && place <= text.size()) {
          ++place;
          move_cursor();
        }
        break;
      // A full field loses its last character to make room: with 5 cells, X typed at place 2 of
      // "abcde" gives "aXbcd" and place 3. At the last cell the place stays, so further typing
      // replaces that character.
      default:  // a printable character: typing always inserts
        while (text.size() >= max_size) text.pop_back();
        text.insert(std::min(place - 1, text.size()), 1, static_cast<char>(key));
        if (place < max_size) ++place;
        redraw();
        break;
    }
  }
}

}  // namespace dorvak
