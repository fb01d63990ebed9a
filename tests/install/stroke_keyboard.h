// A keyboard for the installer's tests that hands out one keystroke at a
// time: the codes of one stroke (two for an extended key) wait together,
// the next stroke only once the previous one is read, as when a user types
// slowly. The installer refuses a key typed ahead, so the shared scripted
// keyboard (where everything waits at once) would not do. Before each
// stroke is read the console is copied, so that a test can see the screen
// each key was pressed on.
#pragma once

#include <cstdint>      // for uint8_t
#include <deque>        // for deque
#include <string_view>  // for string_view
#include <vector>       // for vector

#include "platform/console.h"
#include "platform/keyboard.h"

namespace testing_support {

class StrokeKeyboard : public platform::Keyboard {
 public:
  explicit StrokeKeyboard(const platform::Console& console) : console_(console) {}

  // Each character one stroke.
  StrokeKeyboard& Type(std::string_view text) {
    for (const char c : text) strokes_.push_back({static_cast<std::uint8_t>(c)});
    return *this;
  }
  // The whole text as one stroke: its codes all wait at once, as a paste's.
  StrokeKeyboard& Paste(std::string_view text) {
    strokes_.push_back({text.begin(), text.end()});
    return *this;
  }
  StrokeKeyboard& Extended(std::uint8_t scan_code) {
    strokes_.push_back({0, scan_code});
    return *this;
  }
  StrokeKeyboard& Up() { return Extended(platform::scan::kUp); }
  StrokeKeyboard& Right() { return Extended(platform::scan::kRight); }

  std::uint8_t ReadKey() override {
    if (strokes_.empty()) throw platform::KeyScriptExhausted{};
    if (!in_stroke_) screens_.push_back(console_);
    std::vector<std::uint8_t>& stroke = strokes_.front();
    const std::uint8_t code = stroke.front();
    stroke.erase(stroke.begin());
    in_stroke_ = !stroke.empty();
    if (!in_stroke_) strokes_.pop_front();
    return code;
  }
  bool KeyPressed() override { return in_stroke_; }

  bool Finished() const { return strokes_.empty(); }
  // The console as it stood when each stroke began to be read.
  const std::vector<platform::Console>& Screens() const { return screens_; }

 private:
  const platform::Console& console_;
  std::deque<std::vector<std::uint8_t>> strokes_;
  bool in_stroke_ = false;
  std::vector<platform::Console> screens_;
};

}  // namespace testing_support
