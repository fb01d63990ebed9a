#include "platform/terminal/terminal_graphics.h"

#include <algorithm>  // for min, max
#include <bit>        // for popcount
#include <charconv>   // for from_chars
#include <chrono>     // for milliseconds
#include <memory>     // for unique_ptr
#include <optional>   // for optional

#include "platform/characters/cp437.h"
#include "platform/host/environment.h"
#include "platform/pictures/graphics_device.h"
#include "platform/pictures/png_image.h"
#include "platform/pictures/sixel_encoder.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_colours.h"

namespace platform {
namespace {

constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kWindowPixels = "\x1b[14t";  // answer: CSI 4 ; height ; width t
constexpr std::string_view kCellPixels = "\x1b[16t";    // answer: CSI 6 ; height ; width t
constexpr std::string_view kDeviceAttributes = "\x1b[c";
constexpr std::string_view kKittyOk = "\x1b_Gi=31;OK";
constexpr std::chrono::milliseconds kQueryTimeout{500};
// What a terminal that tells nothing is taken to have: the PC's text cell.
constexpr PixelSize kDefaultCell{8, 16};

// The parameters of a primary device attributes answer (ESC [ ? ... c), or
// nothing when none has come.
std::optional<std::string_view> DeviceAttributes(std::string_view reply) {
  const std::size_t start = reply.find("\x1b[?");
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t end = reply.find('c', start + 3);
  if (end == std::string_view::npos) return std::nullopt;
  return reply.substr(start + 3, end - start - 3);
}

bool ListsSixel(std::string_view parameters) {
  while (!parameters.empty()) {
    const std::size_t semicolon = parameters.find(';');
    if (parameters.substr(0, semicolon) == "4") return true;
    if (semicolon == std::string_view::npos) break;
    parameters.remove_prefix(semicolon + 1);
  }
  return false;
}

// The size in an answer "CSI code ; height ; width t", when one came with
// both numbers positive.
std::optional<PixelSize> SizeReport(std::string_view reply, char code) {
  const std::string start = std::string("\x1b[") + code + ";";
  for (std::size_t at = reply.find(start); at != std::string_view::npos;
       at = reply.find(start, at + 1)) {
    std::string_view rest = reply.substr(at + start.size());
    int height = 0, width = 0;
    auto [after_height, e1] = std::from_chars(rest.data(), rest.data() + rest.size(), height);
    if (e1 != std::errc() || after_height == rest.data() + rest.size() || *after_height != ';')
      continue;
    auto [after_width, e2] = std::from_chars(after_height + 1, rest.data() + rest.size(), width);
    if (e2 != std::errc() || after_width == rest.data() + rest.size() || *after_width != 't')
      continue;
    if (height > 0 && width > 0) return PixelSize{width, height};
  }
  return std::nullopt;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t triple = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      triple = (triple << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= n ? kBase64[(triple >> (18 - 6 * k)) & 63] : '=';
    }
  }
  return out;
}

void AppendCursorMove(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
}

}  // namespace

std::string PictureQuery(bool in_tmux) {
  const std::string_view parts[] = {kKittyQuery, kWindowPixels, kCellPixels, kDeviceAttributes};
  std::string out;
  for (std::string_view part : parts) out += in_tmux ? WrapForTmux(part) : std::string(part);
  return out;
}

bool PictureQueryAnswered(std::string_view reply) { return DeviceAttributes(reply).has_value(); }

PictureKind ChoosePictureKind(const TerminalTraits& traits) {
  if (traits.term.empty() || traits.term == "dumb") return PictureKind::kNone;
  if (traits.forced == "sixel") return PictureKind::kSixel;
  if (traits.forced == "kitty") return PictureKind::kKitty;
  if (traits.forced == "text") return PictureKind::kText;
  if (const auto attributes = DeviceAttributes(traits.reply); attributes && ListsSixel(*attributes)) {
    return PictureKind::kSixel;
  }
  if (traits.reply.find(kKittyOk) != std::string::npos) return PictureKind::kKitty;
  return PictureKind::kText;
}

bool NeedsPictureQuery(const TerminalTraits& traits) {
  const PictureKind kind = ChoosePictureKind(traits);
  // A forced picture still needs the cell size; text needs nothing.
  return kind != PictureKind::kNone && traits.forced != "text";
}

PixelSize CellPixels(const TerminalTraits& traits, int columns, int rows, int pixel_width,
                     int pixel_height) {
  if (!traits.in_tmux && columns > 0 && rows > 0 && pixel_width >= columns && pixel_height >= rows)
    return {pixel_width / columns, pixel_height / rows};
  if (const auto cell = SizeReport(traits.reply, '6')) return *cell;
  if (const auto window = SizeReport(traits.reply, '4');
      window && columns > 0 && rows > 0 && window->width >= columns && window->height >= rows)
    return {window->width / columns, window->height / rows};
  return kDefaultCell;
}

SixelPlacement PlaceSixel(int columns, int rows, PixelSize cell) {
  if (cell.width <= 0 || cell.height <= 0) cell = kDefaultCell;
  const int width = std::max(columns, 1) * cell.width;
  const PixelSize size = FitFrame(width, std::max(rows - 1, 1) * cell.height);
  const int column = 1 + (width - size.width) / 2 / cell.width;
  return {column, 1, size};
}

CellGridSize KittyCells(int columns, int rows, PixelSize cell) {
  if (cell.width <= 0 || cell.height <= 0) cell = kDefaultCell;
  const int width = std::max(columns, 1) * cell.width;
  const int height = std::max(rows, 1) * cell.height;
  if (width >= kGraphicsWidth && height >= kGraphicsHeight) return {};
  const PixelSize size = FitFrame(width, height);
  return {std::max(size.width / cell.width, 1), std::max(size.height / cell.height, 1)};
}

std::string WrapForTmux(std::string_view sequence) {
  std::string out = "\x1bPtmux;";
  for (char ch : sequence) {
    if (ch == '\x1b') out += '\x1b';
    out += ch;
  }
  out += "\x1b\\";
  return out;
}

std::string EncodeSixel(const Framebuffer& frame, PixelSize size) {
  // Our own encoder: the frame's 16 palette colours are exactly the 16
  // colour registers a VT340 has, so every colour shows right.
  if (size == PixelSize{kGraphicsWidth, kGraphicsHeight}) return EncodeSixelPicture(frame);
  return EncodeSixelPicture(ShrinkKeepingInk(frame, size.width, size.height));
}

std::string EncodeKitty(const Framebuffer& frame, CellGridSize cells) {
  const std::string data = Base64(EncodePng(frame));
  constexpr std::size_t kChunk = 4096;
  std::string first = "\x1b_Ga=T,f=100,q=2,C=1,";
  if (cells.columns > 0 && cells.rows > 0)
    first += "c=" + std::to_string(cells.columns) + ",r=" + std::to_string(cells.rows) + ",";
  std::string out;
  for (std::size_t i = 0; i < data.size(); i += kChunk) {
    const bool last = i + kChunk >= data.size();
    out += i == 0 ? first : "\x1b_G";
    out += last ? "m=0;" : "m=1;";
    out.append(data, i, kChunk);
    out += "\x1b\\";
  }
  return out;
}

namespace {

// A plain ASCII character for a line or braille cell of the text graph.
char AsciiStandIn(char32_t ch) {
  if (ch >= 0x2800 && ch <= 0x28FF) {
    const int dots = std::popcount(static_cast<unsigned>(ch - 0x2800));
    return dots == 0 ? ' ' : dots <= 2 ? '.' : ':';
  }
  if (ch >= 0x2500 && ch <= 0x257F) {
    switch (ch) {
      case 0x2500: case 0x2501: case 0x2504: case 0x2505: case 0x2508: case 0x2509:
      case 0x2574: case 0x2576: case 0x2578: case 0x257A: case 0x257C: case 0x257E:
        return '-';
      case 0x2502: case 0x2503: case 0x2506: case 0x2507: case 0x250A: case 0x250B:
      case 0x2575: case 0x2577: case 0x2579: case 0x257B: case 0x257D: case 0x257F:
        return '|';
      default:
        return '+';
    }
  }
  return '?';
}

void AppendCell(std::string& out, char32_t ch, const TerminalCharset& charset) {
  if (charset.IsUtf8()) {
    AppendUtf8(out, ch);
  } else if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (const auto code = UnicodeToCp437(ch);
             code && !charset.Of(*code).line_drawing && charset.Of(*code).bytes.size() == 1 &&
             static_cast<unsigned char>(charset.Of(*code).bytes[0]) >= 0x80) {
    out += charset.Of(*code).bytes;  // the set's own character, such as a Latin-1 letter
  } else {
    out += AsciiStandIn(ch);
  }
}

}  // namespace

std::string EncodeCells(const CellPicture& picture, CellGridSize window,
                        const TerminalCharset& charset, bool true_colour) {
  const int columns = std::min(picture.Columns(), window.columns);
  const int rows = std::min(picture.Rows(), window.rows);
  std::string out;
  out.reserve(static_cast<std::size_t>(std::max(columns * rows, 0)) * 2);
  for (int row = 1; row <= rows; ++row) {
    AppendCursorMove(out, row, 1);
    int colour = -1;
    for (int column = 1; column <= columns; ++column) {
      const PictureCell cell = picture.At(column, row);
      // A blank needs no colour of its own: it takes the one in force.
      if (cell.ch != U' ' && cell.colour != colour) {
        colour = cell.colour;
        out += "\x1b[";
        out += ColourParameter(cell.colour, false, true_colour);
        out += 'm';
      }
      AppendCell(out, cell.ch, charset);
    }
  }
  return out;
}

std::string EncodeCells(const CellPicture& picture, CellGridSize window) {
  static const TerminalCharset utf8;
  return EncodeCells(picture, window, utf8);
}

namespace {

class TerminalGraphics : public GraphicsDevice {
 public:
  TerminalGraphics(TerminalSession& session, const Environment& environment)
      : session_(session) {
    traits_.term = environment.Get("TERM").value_or("");
    traits_.in_tmux = environment.Get("TMUX").has_value();
    traits_.forced = environment.Get("DORVAK_GRAPHICS").value_or("");
    // Asked now, answered while the user works, so that the first view
    // does not wait for the terminal.
    if (NeedsPictureQuery(traits_))
      session_.AskEarly(PictureQuery(traits_.in_tmux), PictureQueryAnswered, kQueryTimeout);
  }

  int RegisterDriver() override { return kGraphicsOk; }
  int RegisterSmallFont() override { return kGraphicsOk; }
  std::string LastErrorText() const override { return GraphicsErrorText(last_error_); }

  int EnterGraphicsMode() override {
    // Whether there is a picture at all does not depend on the answer; which
    // kind is asked for when the picture is drawn, after the pause that
    // follows the mode set, so that an answer still on its way comes during
    // the pause instead of after it.
    if (ChoosePictureKind(traits_) == PictureKind::kNone) {
      last_error_ = kGraphicsNotDetected;
      return last_error_;
    }
    frame_.Clear();
    in_mode_ = true;
    // As the mode set did, the text screen goes at once: the console is not
    // shown again until the mode is left.
    session_.HoldConsole(true);
    session_.WriteRaw(kBlankScreen);
    return kGraphicsOk;
  }

  Framebuffer& Frame() override { return frame_; }

  void ShowFrame() override {
    if (!in_mode_) return;
    const PictureKind kind = Kind();  // the answer first: it may give the cell size
    const PixelSize cell = CellPixels(traits_, session_.Columns(), session_.Rows(),
                                      session_.PixelWidth(), session_.PixelHeight());
    std::string out(kBlankScreen);
    switch (kind) {
      case PictureKind::kSixel: {
        const SixelPlacement place = PlaceSixel(Columns(), Rows(), cell);
        if (place.size.width <= 0) break;
        out += "\x1b[" + std::to_string(place.row) + ";" + std::to_string(place.column) + "H";
        out += Passed(EncodeSixel(frame_, place.size));
        break;
      }
      case PictureKind::kKitty:
        out += Passed(EncodeKitty(frame_, KittyCells(Columns(), Rows(), cell)));
        break;
      case PictureKind::kText:  // shown by ShowCells
      case PictureKind::kNone:
        break;
    }
    session_.WriteRaw(out);
    // After a resize, or a stop and continue, the picture is drawn again
    // for the window, not the text.
    session_.SetRedrawHook([this] { ShowFrame(); });
  }

  CellGridSize TextGrid() const override {
    if (!in_mode_ || Kind() != PictureKind::kText) return {};
    return {Columns(), Rows()};
  }

  void ShowCells(CellLayout layout) override {
    if (!in_mode_) return;
    layout_ = std::move(layout);
    DrawCells();
    // After a resize, or a stop and continue, the picture is laid out and
    // drawn again for the window, not the text.
    session_.SetRedrawHook([this] { DrawCells(); });
  }

  void LeaveGraphicsMode() override {
    if (!in_mode_) return;
    in_mode_ = false;
    session_.SetRedrawHook({});
    layout_ = {};
    std::string out;
    if (Kind() == PictureKind::kKitty) out += Passed("\x1b_Ga=d,q=2\x1b\\");
    out += "\x1b[0m\x1b[2J\x1b[H\x1b[?25h";
    session_.WriteRaw(out);
    session_.HoldConsole(false);
    session_.Invalidate();
  }

 private:
  // Black, cursor hidden, the screen cleared.
  static constexpr std::string_view kBlankScreen = "\x1b[0;40m\x1b[?25l\x1b[2J\x1b[H";

  PictureKind Kind() const {
    if (!kind_) kind_ = Detect();
    return *kind_;
  }

  PictureKind Detect() const {
    if (NeedsPictureQuery(traits_))
      traits_.reply = session_.Query(PictureQuery(traits_.in_tmux), PictureQueryAnswered, kQueryTimeout);
    return ChoosePictureKind(traits_);
  }

  void DrawCells() {
    const CellGridSize window{Columns(), Rows()};
    session_.WriteRaw(std::string(kBlankScreen) +
                      EncodeCells(layout_(window), window, session_.Charset(), session_.TrueColour()) +
                      "\x1b[0m");
  }

  // A terminal that tells no size is taken as the PC's screen.
  int Columns() const { return session_.Columns() > 0 ? session_.Columns() : 80; }
  int Rows() const { return session_.Rows() > 0 ? session_.Rows() : 25; }

  // Inside tmux each picture sequence must be wrapped to reach the terminal.
  std::string Passed(const std::string& sequences) const {
    if (!traits_.in_tmux) return sequences;
    // Split at the string terminators so that each sequence travels whole.
    std::string out;
    std::size_t start = 0;
    while (start < sequences.size()) {
      std::size_t end = sequences.find("\x1b\\", start);
      end = end == std::string::npos ? sequences.size() : end + 2;
      out += WrapForTmux(std::string_view(sequences).substr(start, end - start));
      start = end;
    }
    return out;
  }

  TerminalSession& session_;
  mutable TerminalTraits traits_;  // the answer filled in when first needed
  mutable std::optional<PictureKind> kind_;
  int last_error_ = kGraphicsOk;
  bool in_mode_ = false;
  Framebuffer frame_;
  CellLayout layout_;  // the text picture while it is up
};

}  // namespace

std::unique_ptr<GraphicsDevice> MakeTerminalGraphics(TerminalSession& session,
                                                     const Environment& environment) {
  return std::make_unique<TerminalGraphics>(session, environment);
}

}  // namespace platform
