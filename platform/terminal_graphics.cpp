/*
 * Shows a graphics frame on a text terminal as sixels, a kitty image or coloured block characters.
 * On first entering graphics mode the device asks the terminal what it supports and keeps the
 * answer; ShowFrame then encodes the current frame in that form and writes it through the session.
 * Sixel and kitty output is wrapped when tmux lies between, while symbols go out as ordinary text.
 * Leaving the mode clears the screen and invalidates the session's text, so that the console is
 * drawn again.
 */
#include "platform/terminal_graphics.h"

#include <chafa.h>

#include <algorithm>  // for min, max
#include <cmath>      // for lround
#include <memory>     // for unique_ptr

#include "platform/environment.h"
#include "platform/graphics_device.h"
#include "platform/png_image.h"
#include "platform/sixel_encoder.h"
#include "platform/terminal.h"

namespace platform {
namespace {

constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kDeviceAttributes = "\x1b[c";
constexpr std::string_view kKittyOk = "\x1b_Gi=31;OK";
constexpr std::chrono::milliseconds kQueryTimeout{500};

// The parameters of a primary device attributes answer (ESC [ ? ... c), or
// nothing when none has come.
std::optional<std::string_view> DeviceAttributes(std::string_view reply) {
  const std::size_t start = reply.find("\x1b[?");
  if (start == std::string_view::npos) return std::nullopt;
  // The search starts after the three bytes of the introducer, so ESC [ ? 62;4 c yields "62;4". A
  // reply cut off before its c counts as no answer yet.
  const std::size_t end = reply.find('c', start + 3);
  if (end == std::string_view::npos) return std::nullopt;
  return reply.substr(start + 3, end - start - 3);
}

// Compares whole parameters, so "62;4" matches at its second entry but "64;14" doesn't. Without a
// semicolon, substr takes all that remains, which covers the last parameter.
bool ListsSixel(std::string_view parameters) {
  while (!parameters.empty()) {
    const std::size_t semicolon = parameters.find(';');
    if (parameters.substr(0, semicolon) == "4") return true;
    if (semicolon == std::string_view::npos) break;
    parameters.remove_prefix(semicolon + 1);
  }
  return false;
}

// Chafa objects are reference counted; this drops the reference that the owning pointer holds. One
// overload per type lets ChafaPtr serve them all.
struct ChafaDeleter {
  void operator()(ChafaCanvasConfig* p) const { chafa_canvas_config_unref(p); }
  void operator()(ChafaCanvas* p) const { chafa_canvas_unref(p); }
  void operator()(ChafaSymbolMap* p) const { chafa_symbol_map_unref(p); }
  void operator()(ChafaTermInfo* p) const { chafa_term_info_unref(p); }
};
template <typename T>
using ChafaPtr = std::unique_ptr<T, ChafaDeleter>;

// Prints a configured canvas with a terminal description that holds every
// sequence chafa may use.
std::string Render(ChafaCanvasConfig* config, const Framebuffer& frame) {
  ChafaPtr<ChafaCanvas> canvas(chafa_canvas_new(config));
  const std::vector<std::uint8_t> rgba = frame.ToRgba();
  chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(),
                               kGraphicsWidth, kGraphicsHeight, kGraphicsWidth * 4);
  ChafaPtr<ChafaTermInfo> info(chafa_term_db_get_fallback_info(chafa_term_db_get_default()));
  // The caller owns the returned GString, so its text is copied by length and then freed together
  // with its buffer.
  GString* printed = chafa_canvas_print(canvas.get(), info.get());
  std::string out(printed->str, printed->len);
  g_string_free(printed, TRUE);
  return out;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and reads them back as four 6-bit indexes. A short last group is
// filled with zero bits and padded: the single byte "M" (0x4D) gives indexes 19 and 16, then two
// signs, "TQ==". The cast to unsigned char keeps bytes above 127 from spreading their sign over
// the triple.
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

}  // namespace

// The device attributes request goes last because terminals without the kitty protocol commonly
// answer it too; its reply therefore marks the end of the wait, with any kitty answer normally
// ahead of it. Inside tmux both are wrapped so that the outer terminal is the one asked.
std::string PictureQuery(bool in_tmux) {
  if (!in_tmux) return std::string(kKittyQuery) + std::string(kDeviceAttributes);
  return WrapForTmux(kKittyQuery) + WrapForTmux(kDeviceAttributes);
}

bool PictureQueryAnswered(std::string_view reply) { return DeviceAttributes(reply).has_value(); }

// Sixel wins when the terminal reports both protocols. An empty or unrecognised reply falls
// through to symbols, so a query that times out still leaves a way to draw.
PictureKind ChoosePictureKind(const TerminalTraits& traits) {
  if (traits.term.empty() || traits.term == "dumb") return PictureKind::kNone;
  if (const auto attributes = DeviceAttributes(traits.reply); attributes && ListsSixel(*attributes)) {
    return PictureKind::kSixel;
  }
  if (traits.reply.find(kKittyOk) != std::string::npos) return PictureKind::kKitty;
  return PictureKind::kSymbols;
}

// Tmux passes on the content of this envelope and needs each inner ESC doubled, so that an ESC in
// the content isn't taken for the envelope's own terminator. ESC [ c travels as ESC P tmux; ESC
// ESC [ c ESC \.
std::string WrapForTmux(std::string_view sequence) {
  std::string out = "\x1bPtmux;";
  for (char ch : sequence) {
    if (ch == '\x1b') out += '\x1b';
    out += ch;
  }
  out += "\x1b\\";
  return out;
}

std::string EncodeSixel(const Framebuffer& frame) {
  // Our own encoder rather than chafa's: chafa picks its own colour
  // registers (nineteen for a graph), and a terminal with the 16 registers of
  // a VT340 then shows some colours wrong. The frame's 16 palette colours are
  // exactly 16 registers, and no pixel is scaled or dithered.
  return EncodeSixelPicture(frame);
}

// Sends the PNG as base64 in pieces of at most 4096 characters, a multiple of four, so no base64
// group is split. 10000 characters become 4096, 4096 and 1808, marked m=1, m=1 and m=0. Only the
// first piece carries the image keys; among them q=2 suppresses replies, which would otherwise
// arrive as keyboard input, and C=1 leaves the cursor where it was.
std::string EncodeKitty(const Framebuffer& frame) {
  const std::string data = Base64(EncodePng(frame));
  constexpr std::size_t kChunk = 4096;
  std::string out;
  for (std::size_t i = 0; i < data.size(); i += kChunk) {
    const bool last = i + kChunk >= data.size();
    out += i == 0 ? "\x1b_Ga=T,f=100,q=2,C=1," : "\x1b_G";
    out += last ? "m=0;" : "m=1;";
    out.append(data, i, kChunk);
    out += "\x1b\\";
  }
  return out;
}

// Finds the largest centred 4:3 area, given the width of a cell divided by its height. With 80 x
// 25 cells and 0.5, the full height of 25 asks for 67 columns, placed from column 7. With 40 x 25,
// 67 doesn't fit, so the width becomes 40 and the height 15, starting at row 6. A window without
// cells gives an empty area, for which EncodeSymbols returns nothing.
SymbolArea FitSymbolArea(int columns, int rows, double cell_aspect) {
  if (columns < 1 || rows < 1) return {1, 1, 0, 0};
  if (cell_aspect <= 0) cell_aspect = 0.5;
  // width_cells * cell_aspect / height_cells = 4 / 3
  int height = rows;
  int width = static_cast<int>(std::lround(height * 4.0 / (3.0 * cell_aspect)));
  if (width > columns) {
    width = columns;
    height = std::clamp(static_cast<int>(std::lround(width * 3.0 * cell_aspect / 4.0)), 1, rows);
  }
  width = std::max(width, 1);
  return {(columns - width) / 2 + 1, (rows - height) / 2 + 1, width, height};
}

std::string EncodeSymbols(const Framebuffer& frame, const SymbolArea& area, SymbolColours colours) {
  if (area.columns < 1 || area.rows < 1) return {};
  ChafaPtr<ChafaSymbolMap> symbols(chafa_symbol_map_new());
  chafa_symbol_map_add_by_tags(
      symbols.get(), static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_BORDER |
                                                  CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_DIAGONAL |
                                                  CHAFA_SYMBOL_TAG_QUAD | CHAFA_SYMBOL_TAG_HALF));
  // Must follow the additions: it takes out double-width and poorly rendered symbols that the tags
  // above brought in. A wide symbol would break the one-cell-per-column layout.
  chafa_symbol_map_remove_by_tags(
      symbols.get(), static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_WIDE | CHAFA_SYMBOL_TAG_BAD));
  ChafaPtr<ChafaCanvasConfig> config(chafa_canvas_config_new());
  chafa_canvas_config_set_pixel_mode(config.get(), CHAFA_PIXEL_MODE_SYMBOLS);
  // The 240-colour mode leaves out the first 16 palette entries, which users often recolour in
  // their terminal.
  chafa_canvas_config_set_canvas_mode(
      config.get(), colours == SymbolColours::kTrueColour ? CHAFA_CANVAS_MODE_TRUECOLOR
                    : colours == SymbolColours::k256      ? CHAFA_CANVAS_MODE_INDEXED_240
                                                          : CHAFA_CANVAS_MODE_INDEXED_16);
  chafa_canvas_config_set_geometry(config.get(), area.columns, area.rows);
  chafa_canvas_config_set_symbol_map(config.get(), symbols.get());
  chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_preprocessing_enabled(config.get(), FALSE);
  const std::string printed = Render(config.get(), frame);
  // chafa ends rows with a line feed; a raw terminal needs each row placed.
  std::string out;
  int row = 0;
  std::size_t start = 0;
  // For "ab\ncd" the rounds take "ab" and "cd", then start passes the end. The last row needs no
  // line feed, and the row limit stops a trailing one from placing an extra row below the area.
  while (start <= printed.size() && row < area.rows) {
    std::size_t end = printed.find('\n', start);
    if (end == std::string::npos) end = printed.size();
    out += "\x1b[" + std::to_string(area.top + row) + ";" + std::to_string(area.left) + "H";
    out.append(printed, start, end - start);
    start = end + 1;
    ++row;
  }
  out += "\x1b[0m";
  return out;
}

namespace {

// Holds the graphics state between calls: in_mode_ becomes true only once kind_ has a drawable
// value, so the methods that check in_mode_ first may dereference kind_.
class TerminalGraphics : public GraphicsDevice {
 public:
  TerminalGraphics(TerminalSession& session, const Environment& environment)
      : session_(session) {
    traits_.term = environment.Get("TERM").value_or("");
    traits_.in_tmux = environment.Get("TMUX").has_value();
    colours_ = session.TrueColour() ? SymbolColours::kTrueColour
               : traits_.term.find("256") != std::string::npos ? SymbolColours::k256
                                                               : SymbolColours::k16;
  }

  int RegisterDriver() override { return kGraphicsOk; }
  int RegisterSmallFont() override { return kGraphicsOk; }
  std::string LastErrorText() const override { return GraphicsErrorText(last_error_); }

  // Detection runs once, since it may wait for the terminal, and even kNone is remembered. On
  // failure in_mode_ stays false, so ShowFrame and LeaveGraphicsMode do nothing.
  int EnterGraphicsMode() override {
    if (!kind_) kind_ = Detect();
    if (*kind_ == PictureKind::kNone) {
      last_error_ = kGraphicsNotDetected;
      return last_error_;
    }
    frame_.Clear();
    in_mode_ = true;
    return kGraphicsOk;
  }

  Framebuffer& Frame() override { return frame_; }

  void ShowFrame() override {
    if (!in_mode_) return;
    // The whole text screen goes, including anything the console showed
    // since the mode was entered.
    std::string out = "\x1b[0m\x1b[?25l\x1b[2J\x1b[H";
    switch (*kind_) {
      case PictureKind::kSixel:
        out += Passed(EncodeSixel(frame_));
        break;
      case PictureKind::kKitty:
        out += Passed(EncodeKitty(frame_));
        break;
      case PictureKind::kSymbols:
        // The area is worked out again for each frame, so a redraw follows the session's current
        // window size. This output skips Passed because tmux understands text, colours and cursor
        // moves itself.
        out += EncodeSymbols(frame_, FitSymbolArea(session_.Columns(), session_.Rows(), CellAspect()),
                             colours_);
        break;
      case PictureKind::kNone:
        break;
    }
    session_.WriteRaw(out);
    // After a stop and continue the picture is drawn again, not the text.
    session_.SetRedrawHook([this] { ShowFrame(); });
  }

  // The redraw hook goes before the text returns, or a later redraw would call ShowFrame instead.
  // Kitty images are deleted with their own command, and Invalidate makes the session forget the
  // text that the clearing removed.
  void LeaveGraphicsMode() override {
    if (!in_mode_) return;
    in_mode_ = false;
    session_.SetRedrawHook({});
    std::string out;
    if (*kind_ == PictureKind::kKitty) out += Passed("\x1b_Ga=d,q=2\x1b\\");
    out += "\x1b[0m\x1b[2J\x1b[H\x1b[?25h";
    session_.WriteRaw(out);
    session_.Invalidate();
  }

 private:
  PictureKind Detect() {
    // With the reply still empty this tests only TERM, so a terminal named "dumb" or not named at
    // all is never sent the query.
    if (ChoosePictureKind(traits_) == PictureKind::kNone) return PictureKind::kNone;
    traits_.reply = session_.Query(PictureQuery(traits_.in_tmux), PictureQueryAnswered, kQueryTimeout);
    return ChoosePictureKind(traits_);
  }

  // Inside tmux each picture sequence must be wrapped to reach the terminal.
  std::string Passed(const std::string& sequences) const {
    if (!traits_.in_tmux) return sequences;
    // Split at the string terminators so that each sequence travels whole.
    std::string out;
    std::size_t start = 0;
    while (start < sequences.size()) {
      std::size_t end = sequences.find("\x1b\\", start);
      // The end moves past the two-byte terminator so that it stays with its sequence; a tail
      // without one is wrapped as it is. A kitty picture in three pieces thus becomes three
      // envelopes.
      end = end == std::string::npos ? sequences.size() : end + 2;
      out += WrapForTmux(std::string_view(sequences).substr(start, end - start));
      start = end;
    }
    return out;
  }

  // Width over height of one cell: 800 x 500 pixels for 80 x 25 cells make it 10 by 20, so 0.5.
  // The same 0.5 stands in when a size is unknown, which also avoids dividing by zero.
  double CellAspect() const {
    if (session_.PixelWidth() <= 0 || session_.PixelHeight() <= 0 || session_.Columns() <= 0 ||
        session_.Rows() <= 0) {
      return 0.5;
    }
    return (static_cast<double>(session_.PixelWidth()) / session_.Columns()) /
           (static_cast<double>(session_.PixelHeight()) / session_.Rows());
  }

  TerminalSession& session_;
  TerminalTraits traits_;
  SymbolColours colours_ = SymbolColours::k16;
  std::optional<PictureKind> kind_;
  int last_error_ = kGraphicsOk;
  bool in_mode_ = false;
  Framebuffer frame_;
};

}  // namespace

// The device keeps a reference to the session, which must outlive it; the environment is read only
// during construction.
std::unique_ptr<GraphicsDevice> MakeTerminalGraphics(TerminalSession& session,
                                                     const Environment& environment) {
  return std::make_unique<TerminalGraphics>(session, environment);
}

}  // namespace platform
