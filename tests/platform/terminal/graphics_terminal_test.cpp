/*
 * Tests how a terminal is probed for picture support and how pictures are then placed, encoded and
 * shown. The first group calls the free functions directly with scripted replies, sizes and small
 * frames, and compares the exact escape sequences. The second group drives the device from
 * MakeTerminalGraphics through FakeSession, which returns a fixed answer and records the bytes
 * written. A device is entered, shows a frame or cells, may be redrawn through the hook it left in
 * the session, and is then left. Sixel, kitty and text cells are covered, along with tmux wrapping
 * and terminals that can't show pictures.
 */
#include "platform/terminal/terminal_graphics.h"

#include <gtest/gtest.h>

#include <string>  // for string
#include <vector>  // for vector

#include "platform/host/environment.h"
#include "platform/pictures/graphics_device.h"
#include "platform/characters/locale_charset.h"
#include "platform/pictures/png_image.h"
#include "platform/program_end.h"
#include "platform/terminal/terminal.h"

namespace {

using platform::PictureKind;

// A terminal that answers queries from a script and records what it got.
class FakeSession : public platform::TerminalSession {
 public:
  // Returned whole for every query, whatever was asked, so a test must set it before the device
  // first enters graphics mode.
  std::string answer;
  std::string written;
  // Requests are appended and never cleared, so comparing this with a single PictureQuery also
  // proves that the device asked only once.
  std::string queries;
  int invalidated = 0;
  int columns = 80, rows = 25, pixel_width = 0, pixel_height = 0;
  bool held = false;
  std::function<void()> redraw;  // what a stop and continue would call

  void Attach(const platform::Console&) override {}
  void Present(const platform::Console&) override {}
  void Invalidate() override { ++invalidated; }
  void HoldConsole(bool hold) override { held = hold; }
  platform::Keyboard& keyboard() override { return keys_; }
  platform::Speaker& speaker() override { return speaker_; }
  platform::Clock& clock() override { return clock_; }
  void WriteRaw(std::string_view bytes) override { written += bytes; }
  // The completion test and the timeout are ignored: the answer comes back at once. An empty
  // answer therefore plays a silent terminal without any waiting.
  std::string Query(std::string_view request, const std::function<bool(std::string_view)>&,
                    std::chrono::milliseconds) override {
    queries += request;
    return answer;
  }
  int Columns() const override { return columns; }
  int Rows() const override { return rows; }
  int PixelWidth() const override { return pixel_width; }
  int PixelHeight() const override { return pixel_height; }
  bool TrueColour() const override { return true; }
  // Passing an empty function removes the hook; tests check whether one is set by using redraw as
  // a bool.
  void SetRedrawHook(std::function<void()> hook) override { redraw = std::move(hook); }
  void Finish(const platform::Console&, const platform::ProgramEnd&) override {}

 private:
  platform::ScriptedKeyboard keys_;
  platform::RecordingSpeaker speaker_;
  platform::FixedClock clock_;
};

// The two device attribute replies differ in what matters here: this one lists 4, which stands for
// sixel, and the next one does not.
constexpr const char* kVt340 = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
constexpr const char* kVt420 = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
constexpr const char* kKittyOk = "\x1b_Gi=31;OK\x1b\\";

TEST(TerminalPictures, ChoosesTheBestKindTheTerminalShows) {
  struct Case {
    const char* what;
    platform::TerminalTraits traits;
    PictureKind want;
  };
  // The traits are the TERM name, whether tmux is in between, the terminal's reply and an optional
  // forced kind. The rows fix the precedence: a dumb or missing TERM beats even a forced kind, a
  // known forced kind beats the reply, and sixel beats kitty when both are answered. The attribute
  // must match as a whole number, so 14 does not count as 4.
  const Case cases[] = {
      {"dumb terminal", {"dumb", false, kVt340}, PictureKind::kNone},
      {"no TERM", {"", false, ""}, PictureKind::kNone},
      {"sixel listed", {"xterm", false, kVt340}, PictureKind::kSixel},
      {"14 is not 4", {"xterm", false, "\x1b[?64;14c"}, PictureKind::kText},
      {"4 last", {"foot", false, "\x1b[?62;4c"}, PictureKind::kSixel},
      {"no sixel", {"xterm", false, kVt420}, PictureKind::kText},
      {"kitty answered", {"xterm-kitty", false, std::string(kKittyOk) + "\x1b[?62;c"},
       PictureKind::kKitty},
      {"kitty error", {"xterm", false, "\x1b_Gi=31;ENOTSUPPORTED\x1b\\\x1b[?62;c"},
       PictureKind::kText},
      {"both: sixel first", {"wezterm", false, std::string(kKittyOk) + kVt340}, PictureKind::kSixel},
      {"no answer at all", {"xterm", false, ""}, PictureKind::kText},
      {"tmux passes nothing back", {"tmux-256color", true, ""}, PictureKind::kText},
      {"forced text", {"xterm", false, kVt340, "text"}, PictureKind::kText},
      {"forced sixel", {"xterm", false, kVt420, "sixel"}, PictureKind::kSixel},
      {"forced kitty", {"tmux-256color", true, "", "kitty"}, PictureKind::kKitty},
      {"unknown force ignored", {"xterm", false, kVt340, "vga"}, PictureKind::kSixel},
      {"dumb stays dumb", {"dumb", false, "", "sixel"}, PictureKind::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ChoosePictureKind(c.traits), c.want) << c.what;
}

TEST(TerminalPictures, QueriesAndTmuxWrapping) {
  // Inside the tmux passthrough each ESC of the payload is doubled, so that tmux doesn't take it
  // for the end of the wrapper; the closing ESC backslash stays single.
  EXPECT_EQ(platform::WrapForTmux("\x1b[c"), "\x1bPtmux;\x1b\x1b[c\x1b\\");
  const std::string plain = platform::PictureQuery(false);
  EXPECT_NE(plain.find("a=q"), std::string::npos);
  EXPECT_TRUE(plain.ends_with("\x1b[c")) << "device attributes last: their answer ends the wait";
  EXPECT_TRUE(platform::PictureQuery(true).starts_with("\x1bPtmux;\x1b\x1b_G"));
  // A kitty answer alone, or attributes without their final 'c', must not end the wait: the rest
  // of the reply is still to come and would otherwise be left in the input.
  EXPECT_FALSE(platform::PictureQueryAnswered(kKittyOk));
  EXPECT_FALSE(platform::PictureQueryAnswered("\x1b[?63;1"));
  EXPECT_TRUE(platform::PictureQueryAnswered(std::string(kKittyOk) + kVt420));
}

TEST(TerminalPictures, QueriesAskForTheWindowAndCellSizeBeforeTheAttributes) {
  const std::string plain = platform::PictureQuery(false);
  // 14t asks for the window size in pixels and 16t for the size of a cell. An answer that arrived
  // after the attributes would miss the reply, since the attributes end the wait.
  const std::size_t window = plain.find("\x1b[14t"), cell = plain.find("\x1b[16t");
  ASSERT_NE(window, std::string::npos);
  ASSERT_NE(cell, std::string::npos);
  EXPECT_LT(cell, plain.find("\x1b[c"));
}

TEST(TerminalPictures, CellSizeFromTheSystemThenTheAnswersThenEightBySixteen) {
  struct Case {
    const char* what;
    bool tmux;
    std::string reply;
    int columns, rows, pixel_width, pixel_height;
    platform::PixelSize want;
  };
  // Pixel sizes are divided by the grid and rounded down, which drops the border: 644 / 80 is 8
  // and 404 / 25 is 16. Answers give the height before the width, so "6;20;10t" is a cell 10 wide
  // and 20 high, and "4;500;800t" gives 800 / 80 by 500 / 25, the same cell. Under tmux the
  // system's 1280 x 800 would make 16 x 32 and is not used. A zero, non-numeric or cut-off answer
  // falls through to 8 x 16.
  const Case cases[] = {
      {"xterm 8x16 with its border", false, kVt340, 80, 25, 644, 404, {8, 16}},
      {"xterm default font", false, kVt340, 80, 25, 484, 329, {6, 13}},
      {"cell size answered", false, "\x1b[6;20;10t" + std::string(kVt340), 80, 25, 0, 0, {10, 20}},
      {"window size answered", false, "\x1b[4;500;800t" + std::string(kVt340), 80, 25, 0, 0, {10, 20}},
      {"both: the cell wins", false, "\x1b[4;500;800t\x1b[6;17;9t", 80, 25, 0, 0, {9, 17}},
      {"tmux makes the pixels up", true, kVt340, 80, 25, 1280, 800, {8, 16}},
      {"tmux with the outer answer", true, "\x1b[6;13;6t", 80, 25, 1280, 800, {6, 13}},
      {"nothing told", false, kVt420, 80, 25, 0, 0, {8, 16}},
      {"broken answers", false, "\x1b[6;0;9t\x1b[4;x;1t\x1b[6;12", 80, 25, 0, 0, {8, 16}},
  };
  for (const Case& c : cases) {
    platform::TerminalTraits traits{"xterm", c.tmux, c.reply, ""};
    EXPECT_EQ(platform::CellPixels(traits, c.columns, c.rows, c.pixel_width, c.pixel_height), c.want)
        << c.what;
  }
}

TEST(TerminalPictures, SixelPicturesFitAboveTheLastRowKeepingFourToThree) {
  struct Case {
    int columns, rows;
    platform::PixelSize cell;
    platform::SixelPlacement want;
  };
  // The expected values are the column, the row and the size in pixels. The last text row is kept
  // free, so 25 rows of 16 leave 24 * 16 = 384 pixels; at four to three that is 512 wide, or 64
  // columns, and (80 - 64) / 2 = 8 columns stay free on the left, which makes the start column 9.
  // With 31 rows the free height is exactly 480, and no scaling is needed.
  const Case cases[] = {
      {80, 25, {8, 16}, {9, 1, {512, 384}}},   // 640 x 384 free: centred across
      {80, 25, {6, 13}, {6, 1, {416, 312}}},   // 480 x 312 free
      {80, 31, {8, 16}, {1, 1, {640, 480}}},   // just big enough: pixel for pixel
      {80, 32, {8, 16}, {1, 1, {640, 480}}},
      {200, 60, {8, 16}, {61, 1, {640, 480}}},  // never enlarged
      {80, 25, {0, 0}, {9, 1, {512, 384}}},     // unknown cells: 8 x 16
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::PlaceSixel(c.columns, c.rows, c.cell), c.want) << c.columns << "x" << c.rows;
  }
  // Kitty uses all the rows: 25 * 16 = 400 pixels high is 533 wide, which is 66 whole columns of
  // 8. At 30 rows the full 640 x 480 fits, and the result is the empty size.
  EXPECT_EQ(platform::KittyCells(80, 25, {8, 16}), (platform::CellGridSize{66, 25}));
  EXPECT_EQ(platform::KittyCells(80, 30, {8, 16}), (platform::CellGridSize{}));
}

// A cross of two lines in different colours, so a shifted or transposed picture doesn't compare
// equal. The vertical line is drawn last and owns the crossing at (320, 240).
platform::Framebuffer TestFrame() {
  platform::Framebuffer frame;
  for (int x = 0; x < 640; ++x) frame.Set(x, 240, 15);
  for (int y = 0; y < 480; ++y) frame.Set(320, y, 12);
  return frame;
}

// Collects six bits per character and emits a byte whenever eight are ready. For "TW", 19 and 22
// make 1238 with 12 bits held; 1238 >> 4 is 77, 'M'. Characters outside the alphabet, such as the
// '=' padding, are skipped, and leftover bits at the end are dropped.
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
  while ((at = sent.find("\x1b_G", at)) != std::string::npos) {
    const std::size_t semicolon = sent.find(';', at);
    const std::size_t end = sent.find("\x1b\\", semicolon);
    const std::string keys = sent.substr(at, semicolon - at);
    // Only the chunk whose two-byte terminator ends the whole string may say m=0; every earlier
    // one must announce more with m=1.
    const bool last = end + 2 == sent.size();
    EXPECT_NE(keys.find(last ? "m=0" : "m=1"), std::string::npos) << keys;
    EXPECT_LE(end - semicolon - 1, 4096u);
    payload += sent.substr(semicolon + 1, end - semicolon - 1);
    at = end;
    ++chunks;
  }
  EXPECT_GE(chunks, 1u);
  const auto decoded = platform::DecodePng(Unbase64(payload));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, frame);
}

// A frame of seeded noise: its PNG needs many chunks.
TEST(TerminalPictures, KittyChunksAreFullAndOnlyTheFirstCarriesTheKeys) {
  platform::Framebuffer frame;
  std::uint32_t seed = 12345;
  for (int y = 0; y < platform::kGraphicsHeight; ++y)
    for (int x = 0; x < platform::kGraphicsWidth; ++x) {
      // Unsigned arithmetic wraps, so the sequence is the same on every run. The top four bits
      // give a colour from 0 to 15; the low bits of such a generator repeat too soon to be good
      // noise.
      seed = seed * 1664525u + 1013904223u;
      frame.Set(x, y, static_cast<std::uint8_t>(seed >> 28));
    }
  const std::string sent = platform::EncodeKitty(frame, {66, 25});
  std::vector<std::string> keys, payloads;
  for (std::size_t at = 0; at < sent.size();) {
    // Each chunk must start right where the previous terminator ended, as at moves to end + 2. A
    // search for the next start would pass over stray bytes.
    ASSERT_EQ(sent.compare(at, 3, "\x1b_G"), 0) << "nothing between the chunks, at " << at;
    const std::size_t semicolon = sent.find(';', at);
    const std::size_t end = sent.find("\x1b\\", semicolon);
    ASSERT_NE(end, std::string::npos);
    keys.push_back(sent.substr(at + 3, semicolon - at - 3));
    payloads.push_back(sent.substr(semicolon + 1, end - semicolon - 1));
    at = end + 2;
  }
  // Three chunks are the least that give a first, a middle and a last one; with fewer, the loop
  // over the middle keys would check nothing.
  ASSERT_GE(payloads.size(), 3u);
  EXPECT_EQ(keys.front(), "a=T,f=100,q=2,C=1,c=66,r=25,m=1");
  for (std::size_t i = 1; i + 1 < keys.size(); ++i) {
    EXPECT_EQ(keys[i], "m=1") << "chunk " << i;
  }
  EXPECT_EQ(keys.back(), "m=0");
  // Every chunk but the last is full, so each is a whole number of base64
  // quads; the last holds the rest.
  for (std::size_t i = 0; i + 1 < payloads.size(); ++i) EXPECT_EQ(payloads[i].size(), 4096u) << i;
  EXPECT_GT(payloads.back().size(), 0u);
  EXPECT_LE(payloads.back().size(), 4096u);
  std::string payload;
  for (const std::string& p : payloads) payload += p;
  // Padding belongs only at the very end, so the joined text must still be whole quads; a full
  // chunk holds 1024 of them.
  EXPECT_EQ(payload.size() % 4, 0u);
  const auto decoded = platform::DecodePng(Unbase64(payload));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, frame);
}

TEST(TerminalPictures, SixelAndCellsEncode) {
  const platform::Framebuffer frame = TestFrame();
  const std::string sixel = platform::EncodeSixel(frame);
  ASSERT_TRUE(sixel.starts_with("\x1bP")) << "a device control string";
  EXPECT_NE(sixel.find("\"1;1;640;480"), std::string::npos) << "full size, square pixels";
  EXPECT_TRUE(sixel.ends_with("\x1b\\"));
  EXPECT_NE(platform::EncodeSixel(frame, {512, 384}).find("\"1;1;512;384"), std::string::npos);

  // Cells are addressed from 1, column first. Cells left unset come out as spaces and cause no
  // colour change, which is why the first colour 15 appears only just before the last cell.
  platform::CellPicture cells({3, 2});
  cells.Set(1, 1, U'\u2501', 10);
  cells.Set(2, 1, U'A', 10);
  cells.Set(3, 2, U'\u28ff', 15);
  const std::string out = platform::EncodeCells(cells);
  EXPECT_EQ(out, "\x1b[1;1H\x1b[92m\u2501A \x1b[2;1H  \x1b[97m\u28ff")
      << "rows placed, a colour only where it changes, UTF-8";
  EXPECT_EQ(platform::EncodeCells(cells, {2, 1}), "\x1b[1;1H\x1b[92m\u2501A")
      << "cut to a smaller window";
  const std::string kitty = platform::EncodeKitty(frame, {66, 25});
  EXPECT_TRUE(kitty.starts_with("\x1b_Ga=T,f=100,q=2,C=1,c=66,r=25,")) << kitty.substr(0, 40);
}

// The PC numbers its colours blue = 1, red = 4; the terminal red = 1,
// blue = 4. Cells show the PC colour, as the text screen does.
TEST(TerminalPictures, CellsShowThePcColourInEveryColourMode) {
  struct Case {
    std::uint8_t colour;
    const char* sixteen;
    const char* true_colour;
  };
  // Going from PC to terminal numbers swaps the bits for 1 and 4, and the bright colours move from
  // 30 to 90. Colour 12 is 8 + 4, so bright red, 91; colour 6 is 4 + 2, which becomes 3, so 33. In
  // 24-bit colour 6 is brown, with its green halved to 85.
  const Case cases[] = {
      {1, "34", "38;2;0;0;170"},     {4, "31", "38;2;170;0;0"},     {6, "33", "38;2;170;85;0"},
      {9, "94", "38;2;85;85;255"},   {10, "92", "38;2;85;255;85"},  {11, "96", "38;2;85;255;255"},
      {12, "91", "38;2;255;85;85"},  {14, "93", "38;2;255;255;85"}, {15, "97", "38;2;255;255;255"},
  };
  const platform::TerminalCharset utf8;
  for (const Case& c : cases) {
    platform::CellPicture cells({1, 1});
    cells.Set(1, 1, U'x', c.colour);
    EXPECT_EQ(platform::EncodeCells(cells, {80, 25}, utf8, false),
              std::string("\x1b[1;1H\x1b[") + c.sixteen + "mx")
        << int{c.colour};
    EXPECT_EQ(platform::EncodeCells(cells, {80, 25}, utf8, true),
              std::string("\x1b[1;1H\x1b[") + c.true_colour + "mx")
        << int{c.colour} << " in 24-bit colour";
  }
}

TEST(TerminalGraphics, DetectsOnceShowsAndGivesTheTextBack) {
  struct Case {
    const char* what;
    const char* term;
    bool tmux;
    std::string answer;
    const char* picture_start;  // what the picture begins with after the clear
  };
  // The session reports no pixel size, so cells count as 8 x 16 and the sixel picture starts at
  // column 9 of 80, as in the placement test. Through tmux the cursor move stays outside the
  // wrapper and only the picture goes inside.
  const Case cases[] = {
      {"sixel", "xterm", false, kVt340, "\x1b[1;9H\x1bP"},
      {"kitty", "xterm-kitty", false, std::string(kKittyOk) + kVt420, "\x1b_G"},
      {"sixel through tmux", "tmux-256color", true, kVt340, "\x1b[1;9H\x1bPtmux;\x1b\x1bP"},
  };
  for (const Case& c : cases) {
    FakeSession session;
    session.answer = c.answer;
    platform::MapEnvironment environment;
    environment.Set("TERM", c.term);
    if (c.tmux) environment.Set("TMUX", "/tmp/tmux-0/default,1,0");
    auto device = platform::MakeTerminalGraphics(session, environment);
    // The second round enters the same device again: it must behave just as the first did, but
    // without a new query.
    for (int round = 0; round < 2; ++round) {
      session.written.clear();
      ASSERT_EQ(device->EnterGraphicsMode(), platform::kGraphicsOk) << c.what;
      // Resets the attributes on a black background, hides the cursor, erases the screen and homes
      // the cursor.
      const std::string clear = "\x1b[0;40m\x1b[?25l\x1b[2J\x1b[H";
      EXPECT_EQ(session.written, clear) << c.what << ": the text screen goes at once";
      EXPECT_TRUE(session.held) << c.what << ": and the console is not shown over the picture";
      EXPECT_EQ(device->TextGrid(), platform::CellGridSize{}) << c.what;
      session.written.clear();
      device->Frame().Set(0, 0, 15);
      device->ShowFrame();
      ASSERT_TRUE(session.written.starts_with(clear)) << c.what;
      EXPECT_TRUE(session.written.substr(clear.size()).starts_with(c.picture_start)) << c.what;
      device->LeaveGraphicsMode();
      EXPECT_FALSE(session.held) << c.what;
      EXPECT_TRUE(session.written.ends_with("\x1b[2J\x1b[H\x1b[?25h")) << c.what;
      // Leaving wipes the screen behind the console's back, so each round must invalidate once to
      // have the text drawn anew.
      EXPECT_EQ(session.invalidated, round + 1) << c.what;
    }
    EXPECT_EQ(session.queries, platform::PictureQuery(c.tmux)) << c.what << ": asked once";
  }
}

TEST(TerminalGraphics, APictureIsFittedAgainToTheNewWindow) {
  FakeSession session;
  session.answer = kVt340;
  // 24 rows of 16 leave 23 * 16 = 368 pixels above the last row, and 368 * 4 / 3 rounds down to
  // 490.
  session.pixel_width = 80 * 8;
  session.pixel_height = 24 * 16;
  session.rows = 24;
  platform::MapEnvironment environment;
  environment.Set("TERM", "xterm");
  auto device = platform::MakeTerminalGraphics(session, environment);
  ASSERT_EQ(device->EnterGraphicsMode(), platform::kGraphicsOk);
  device->ShowFrame();
  EXPECT_NE(session.written.find("\"1;1;490;368"), std::string::npos) << "fitted above the last row";
  // Calling an empty std::function throws, so the test stops here if the device set no hook.
  ASSERT_TRUE(session.redraw);
  session.written.clear();
  session.columns = 120;
  session.rows = 40;
  session.pixel_width = 120 * 8;
  session.pixel_height = 40 * 16;
  // ShowFrame is not called again: the hook alone must read the new size and repeat the picture.
  // Its 640 pixels are 80 columns, which leaves 20 on each side of 120, so it starts at column 21.
  session.redraw();
  EXPECT_NE(session.written.find("\"1;1;640;480"), std::string::npos) << "whole in the larger window";
  EXPECT_NE(session.written.find("\x1b[1;21H\x1bP"), std::string::npos) << "centred across it";
}

TEST(TerminalGraphics, WithoutPixelsItShowsCellsAtTheWindowSize) {
  struct Case {
    const char* what;
    const char* term;
    const char* forced;
    std::string answer;
    bool asks;
  };
  const Case cases[] = {
      {"no pixel protocol", "xterm-256color", nullptr, kVt420, true},
      {"forced text asks nothing", "xterm", "text", kVt340, false},
  };
  for (const Case& c : cases) {
    FakeSession session;
    session.answer = c.answer;
    session.columns = 200;
    session.rows = 60;
    platform::MapEnvironment environment;
    environment.Set("TERM", c.term);
    if (c.forced) environment.Set("DORVAK_GRAPHICS", c.forced);
    auto device = platform::MakeTerminalGraphics(session, environment);
    ASSERT_EQ(device->EnterGraphicsMode(), platform::kGraphicsOk) << c.what;
    EXPECT_EQ(device->TextGrid(), (platform::CellGridSize{200, 60})) << c.what;
    std::vector<platform::CellGridSize> laid_out;
    // The mark sits in the last column, so a layout made for 200 columns can't pass for one made
    // for 120.
    auto cells_of = [](platform::CellGridSize size) {
      platform::CellPicture cells(size);
      cells.Set(size.columns, 1, U'x', 10);
      return cells;
    };
    // Called by the device, first from ShowCells and again from the redraw hook, so laid_out must
    // live until the mode is left.
    auto layout = [&](platform::CellGridSize size) {
      laid_out.push_back(size);
      return cells_of(size);
    };
    session.written.clear();
    device->ShowCells(layout);
    // The session shows 24-bit colour.
    auto shown = [&](platform::CellGridSize size) {
      return platform::EncodeCells(cells_of(size), size, platform::TerminalCharset(), true);
    };
    EXPECT_NE(session.written.find(shown({200, 60})), std::string::npos) << c.what;
    ASSERT_TRUE(session.redraw) << c.what;
    session.written.clear();
    session.columns = 120;
    session.rows = 40;
    session.redraw();
    EXPECT_NE(session.written.find(shown({120, 40})), std::string::npos)
        << c.what << ": laid out and drawn again for a new window size";
    // Exactly one layout per drawing, each for the window size at that moment.
    EXPECT_EQ(laid_out, (std::vector<platform::CellGridSize>{{200, 60}, {120, 40}})) << c.what;
    device->LeaveGraphicsMode();
    // The hook is gone once the mode is left, so a later redraw can't paint the picture over the
    // text.
    EXPECT_FALSE(session.redraw) << c.what;
    EXPECT_EQ(device->TextGrid(), platform::CellGridSize{}) << c.what << ": only while in the mode";
    EXPECT_EQ(!session.queries.empty(), c.asks) << c.what;
  }
}

TEST(TerminalGraphics, CellsOutsideUtf8AreOneByteEach) {
  platform::CellPicture cells({7, 1});
  // Three box-drawing characters, Braille with one dot and with all eight, an accented letter and
  // a plain digit: each must take a single byte, or the columns after it would shift.
  const char32_t row[] = {U'\u2501', U'\u2503', U'\u250F', U'\u2801', U'\u28FF', U'\u00D6', U'7'};
  for (int column = 1; column <= 7; ++column) cells.Set(column, 1, row[column - 1], 15);
  struct Case {
    const char* charset;
    std::string shown;
  };
  // Lines and dots fall back to similar ASCII signs in both sets. The accented letter is '?' in
  // ASCII but has its own byte, D6, in Latin-1. The literal is split because a hex escape would
  // otherwise take the '7' as another digit.
  const Case cases[] = {
      {"ANSI_X3.4-1968", "-|+.:?7"},
      {"ISO-8859-1", "-|+.:\xD6" "7"},
  };
  for (const Case& c : cases) {
    const platform::TerminalCharset charset(platform::LocaleCharset(c.charset), "");
    EXPECT_EQ(platform::EncodeCells(cells, {80, 25}, charset), "\x1b[1;1H\x1b[97m" + c.shown)
        << c.charset;
  }
}

TEST(TerminalGraphics, DumbTerminalCannotEnterTheMode) {
  FakeSession session;
  platform::MapEnvironment environment;
  environment.Set("TERM", "dumb");
  auto device = platform::MakeTerminalGraphics(session, environment);
  // The refusal comes from TERM alone, before any byte is sent, so a terminal that can't interpret
  // escape sequences never gets one.
  EXPECT_EQ(device->EnterGraphicsMode(), platform::kGraphicsNotDetected);
  EXPECT_EQ(device->LastErrorText(), "Graphics hardware not detected");
  EXPECT_TRUE(session.queries.empty()) << "nothing asked of a dumb terminal";
  EXPECT_TRUE(session.written.empty());
  // Registering the driver and the font succeeds even after the mode was refused; only entering
  // reports the missing graphics.
  EXPECT_EQ(device->RegisterDriver(), platform::kGraphicsOk);
  EXPECT_EQ(device->RegisterSmallFont(), platform::kGraphicsOk);
}

}  // namespace
