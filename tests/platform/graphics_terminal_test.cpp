/*
 * Feeds scripted terminal answers and small test frames to the code that shows a 640 by 480
 * picture in a terminal. The first tests take the steps one by one: choosing sixel, kitty or
 * symbols from the terminal's traits, wording the query, fitting the picture to the window and
 * encoding it. The last two run the whole device over FakeSession, which returns a fixed answer
 * and collects all raw output. The device is asked to enter the mode, show its frame and leave
 * again, and the collected bytes tell whether each step did its part.
 */
#include "platform/terminal_graphics.h"

#include <gtest/gtest.h>

#include <string>  // for string

#include "platform/environment.h"
#include "platform/graphics_device.h"
#include "platform/png_image.h"
#include "platform/program_end.h"
#include "platform/terminal.h"

namespace {

using platform::PictureKind;

// A terminal that answers queries from a script and records what it got.
class FakeSession : public platform::TerminalSession {
 public:
  // Query returns this whole for every request, so one string must hold all that the terminal
  // would reply.
  std::string answer;
  std::string written;
  // Requests are appended and never cleared, so comparing this with a single PictureQuery also
  // proves that nothing was asked twice.
  std::string queries;
  int invalidated = 0;

  void Attach(const platform::Console&) override {}
  void Present(const platform::Console&) override {}
  void Invalidate() override { ++invalidated; }
  platform::Keyboard& keyboard() override { return keys_; }
  platform::Speaker& speaker() override { return speaker_; }
  platform::Clock& clock() override { return clock_; }
  void WriteRaw(std::string_view bytes) override { written += bytes; }
  // The test for a complete answer and the time limit are both ignored: no test waits, and an
  // empty answer plays the silent terminal.
  std::string Query(std::string_view request, const std::function<bool(std::string_view)>&,
                    std::chrono::milliseconds) override {
    queries += request;
    return answer;
  }
  int Columns() const override { return 80; }
  int Rows() const override { return 25; }
  int PixelWidth() const override { return 0; }
  int PixelHeight() const override { return 0; }
  bool TrueColour() const override { return true; }
  void Finish(const platform::Console&, const platform::ProgramEnd&) override {}

 private:
  platform::ScriptedKeyboard keys_;
  platform::RecordingSpeaker speaker_;
  platform::FixedClock clock_;
};

// Device attributes answers. A parameter of 4 after the first one announces sixel: this list has
// it, the next one does not.
constexpr const char* kVt340 = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
constexpr const char* kVt420 = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
constexpr const char* kKittyOk = "\x1b_Gi=31;OK\x1b\\";

TEST(TerminalPictures, ChoosesTheBestKindTheTerminalShows) {
  struct Case {
    const char* what;
    platform::TerminalTraits traits;
    PictureKind want;
  };
  // Each row gives TERM, whether tmux is in between, and the answer. A dumb terminal gets no
  // picture even when its answer lists sixel. Parameters have to be compared whole: 14 holds the
  // digit 4 but is not sixel, while a 4 closed by the final c instead of a semicolon still counts.
  const Case cases[] = {
      {"dumb terminal", {"dumb", false, kVt340}, PictureKind::kNone},
      {"no TERM", {"", false, ""}, PictureKind::kNone},
      {"sixel listed", {"xterm", false, kVt340}, PictureKind::kSixel},
      {"14 is not 4", {"xterm", false, "\x1b[?64;14c"}, PictureKind::kSymbols},
      {"4 last", {"foot", false, "\x1b[?62;4c"}, PictureKind::kSixel},
      {"no sixel", {"xterm", false, kVt420}, PictureKind::kSymbols},
      {"kitty answered", {"xterm-kitty", false, std::string(kKittyOk) + "\x1b[?62;c"},
       PictureKind::kKitty},
      {"kitty error", {"xterm", false, "\x1b_Gi=31;ENOTSUPPORTED\x1b\\\x1b[?62;c"},
       PictureKind::kSymbols},
      {"both: sixel first", {"wezterm", false, std::string(kKittyOk) + kVt340}, PictureKind::kSixel},
      {"no answer at all", {"xterm", false, ""}, PictureKind::kSymbols},
      {"tmux passes nothing back", {"tmux-256color", true, ""}, PictureKind::kSymbols},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ChoosePictureKind(c.traits), c.want) << c.what;
}

TEST(TerminalPictures, QueriesAndTmuxWrapping) {
  // The wrapping doubles every escape inside the passed sequence, then closes with one escape and
  // a backslash of its own.
  EXPECT_EQ(platform::WrapForTmux("\x1b[c"), "\x1bPtmux;\x1b\x1b[c\x1b\\");
  const std::string plain = platform::PictureQuery(false);
  EXPECT_NE(plain.find("a=q"), std::string::npos);
  EXPECT_TRUE(plain.ends_with("\x1b[c")) << "device attributes last: their answer ends the wait";
  EXPECT_TRUE(platform::PictureQuery(true).starts_with("\x1bPtmux;\x1b\x1b_G"));
  // The wait may end only at complete device attributes: neither the kitty reply alone nor a list
  // still lacking its final c is enough.
  EXPECT_FALSE(platform::PictureQueryAnswered(kKittyOk));
  EXPECT_FALSE(platform::PictureQueryAnswered("\x1b[?63;1"));
  EXPECT_TRUE(platform::PictureQueryAnswered(std::string(kKittyOk) + kVt420));
}

TEST(TerminalPictures, SymbolAreaKeepsFourToThreeInTheWindow) {
  struct Case {
    int columns, rows;
    double aspect;
    platform::SymbolArea want;
  };
  // With cells half as wide as high, 25 rows are as tall as 50 columns are wide, so 4:3 asks for
  // 66.7, rounded to 67 columns. The 13 spare columns put 6 on the left, and counting from 1 the
  // picture starts in column 7. In the tall window 40 columns need 30 cell widths of height, which
  // is 15 rows; half of the 35 spare rows, rounded down, makes row 18 the first.
  const Case cases[] = {
      {80, 25, 0.5, {7, 1, 67, 25}},
      {160, 50, 0.5, {14, 1, 133, 50}},
      {40, 50, 0.5, {1, 18, 40, 15}},  // tall window: full width
      {80, 25, 0, {7, 1, 67, 25}},     // unknown cell shape: 1 by 2
      {0, 25, 0.5, {1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::FitSymbolArea(c.columns, c.rows, c.aspect), c.want)
        << c.columns << "x" << c.rows;
  }
}

// A cross of two 1-pixel lines in different colours. The vertical one is drawn last, so it owns
// the crossing at (320, 240).
platform::Framebuffer TestFrame() {
  platform::Framebuffer frame;
  for (int x = 0; x < 640; ++x) frame.Set(x, 240, 15);
  for (int y = 0; y < 480; ++y) frame.Set(320, y, 12);
  return frame;
}

// Each character adds 6 bits, and a byte is taken from the top as soon as 8 are there. T and W are
// 19 and 22, together 12 bits: the first 8 give 77, the letter M, and 4 wait for the next
// character. Padding and other characters outside the alphabet are skipped.
std::string Unbase64(const std::string& text) {
  std::string out;
  int bits = 0, value = 0;
  for (char ch : text) {
    const auto pos = std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/").find(ch);
    if (pos == std::string_view::npos) continue;
    value = (value << 6) | static_cast<int>(pos);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

TEST(TerminalPictures, KittyCarriesTheFrameAsAPngInChunks) {
  const platform::Framebuffer frame = TestFrame();
  const std::string sent = platform::EncodeKitty(frame);
  ASSERT_TRUE(sent.starts_with("\x1b_Ga=T,f=100,q=2,"));
  std::string payload;
  std::size_t chunks = 0, at = 0;
  // Walks the chunks, each made of keys, a semicolon, the payload and a terminator. The payloads
  // are joined before decoding, so the PNG is checked as one stream.
  while ((at = sent.find("\x1b_G", at)) != std::string::npos) {
    const std::size_t semicolon = sent.find(';', at);
    const std::size_t end = sent.find("\x1b\\", semicolon);
    const std::string keys = sent.substr(at, semicolon - at);
    // The chunk whose terminator ends the whole string is the last; it alone must say m=0, which
    // tells the terminal that no more data follows.
    const bool last = end + 2 == sent.size();
    EXPECT_NE(keys.find(last ? "m=0" : "m=1"), std::string::npos) << keys;
    EXPECT_LE(end - semicolon - 1, 4096u);
    payload += sent.substr(semicolon + 1, end - semicolon - 1);
    // Going on from the terminator keeps the search from finding the same chunk again.
    at = end;
    ++chunks;
  }
  EXPECT_GE(chunks, 1u);
  const auto decoded = platform::DecodePng(Unbase64(payload));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, frame);
}

TEST(TerminalPictures, SixelAndSymbolsEncode) {
  const platform::Framebuffer frame = TestFrame();
  const std::string sixel = platform::EncodeSixel(frame);
  ASSERT_TRUE(sixel.starts_with("\x1bP")) << "a device control string";
  EXPECT_NE(sixel.find("\"1;1;640;480"), std::string::npos) << "full size, square pixels";
  EXPECT_TRUE(sixel.ends_with("\x1b\\"));

  platform::Framebuffer half_white;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 320; ++x) half_white.Set(x, y, 15);
  }
  const platform::SymbolArea area{7, 1, 67, 25};
  const std::string symbols =
      platform::EncodeSymbols(half_white, area, platform::SymbolColours::kTrueColour);
  // Every row of the area needs its own cursor move to column 7, the area's left edge.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_NE(symbols.find("\x1b[" + std::to_string(row) + ";7H"), std::string::npos) << row;
  }
  EXPECT_EQ(symbols.find('\n'), std::string::npos) << "rows are placed, not fed";
  EXPECT_NE(symbols.find("8;2;255;255;255"), std::string::npos) << "white in 24-bit colour";
}

TEST(TerminalGraphics, DetectsOnceShowsAndGivesTheTextBack) {
  struct Case {
    const char* what;
    const char* term;
    bool tmux;
    std::string answer;
    const char* picture_start;  // what the picture begins with after the clear
  };
  const Case cases[] = {
      {"sixel", "xterm", false, kVt340, "\x1bP"},
      {"kitty", "xterm-kitty", false, std::string(kKittyOk) + kVt420, "\x1b_G"},
      {"symbols", "xterm-256color", false, kVt420, "\x1b[1;7H"},
      {"sixel through tmux", "tmux-256color", true, kVt340, "\x1bPtmux;\x1b\x1bP"},
  };
  for (const Case& c : cases) {
    FakeSession session;
    session.answer = c.answer;
    platform::MapEnvironment environment;
    environment.Set("TERM", c.term);
    if (c.tmux) environment.Set("TMUX", "/tmp/tmux-0/default,1,0");
    auto device = platform::MakeTerminalGraphics(session, environment);
    // The second round enters the mode again on the same device, which must draw afresh but rely
    // on the answer it already has.
    for (int round = 0; round < 2; ++round) {
      session.written.clear();
      ASSERT_EQ(device->EnterGraphicsMode(), platform::kGraphicsOk) << c.what;
      device->Frame().Set(0, 0, 15);
      device->ShowFrame();
      // Attributes are reset and the cursor hidden before the screen is cleared, and the picture
      // follows from the top left corner.
      const std::string clear = "\x1b[0m\x1b[?25l\x1b[2J\x1b[H";
      ASSERT_TRUE(session.written.starts_with(clear)) << c.what;
      EXPECT_TRUE(session.written.substr(clear.size()).starts_with(c.picture_start)) << c.what;
      device->LeaveGraphicsMode();
      EXPECT_TRUE(session.written.ends_with("\x1b[2J\x1b[H\x1b[?25h")) << c.what;
      // The picture has overwritten the text, so each leave must invalidate the session exactly
      // once.
      EXPECT_EQ(session.invalidated, round + 1) << c.what;
    }
    EXPECT_EQ(session.queries, platform::PictureQuery(c.tmux)) << c.what << ": asked once";
  }
}

TEST(TerminalGraphics, DumbTerminalCannotEnterTheMode) {
  FakeSession session;
  platform::MapEnvironment environment;
  environment.Set("TERM", "dumb");
  auto device = platform::MakeTerminalGraphics(session, environment);
  EXPECT_EQ(device->EnterGraphicsMode(), platform::kGraphicsNotDetected);
  EXPECT_EQ(device->LastErrorText(), "Graphics hardware not detected");
  EXPECT_TRUE(session.queries.empty()) << "nothing asked of a dumb terminal";
  EXPECT_TRUE(session.written.empty());
  // Registering succeeds even where the mode cannot be entered; only EnterGraphicsMode reports the
  // missing hardware.
  EXPECT_EQ(device->RegisterDriver(), platform::kGraphicsOk);
  EXPECT_EQ(device->RegisterSmallFont(), platform::kGraphicsOk);
}

}  // namespace
