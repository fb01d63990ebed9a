// Graphics in memory: the frame is kept, never shown anywhere, and what was
// last shown can be read back (tests).
#pragma once

#include <optional>  // for optional

#include "platform/pictures/graphics_device.h"

namespace platform {

class MemoryGraphics : public GraphicsDevice {
 public:
  int RegisterDriver() override { return Note(driver_result_); }
  int RegisterSmallFont() override { return Note(font_result_); }
  std::string LastErrorText() const override { return GraphicsErrorText(last_error_); }

  int EnterGraphicsMode() override;
  Framebuffer& Frame() override { return frame_; }
  void ShowFrame() override;
  void LeaveGraphicsMode() override { in_mode_ = false; }
  CellGridSize TextGrid() const override { return text_grid_; }
  void ShowCells(CellLayout layout) override;

  // Results the calls give from now on (kGraphicsOk by default).
  void SetDriverResult(int code) { driver_result_ = code; }
  void SetFontResult(int code) { font_result_ = code; }
  void SetModeResult(int code) { mode_result_ = code; }
  // Makes the device one that shows cells of this size instead of pixels.
  void SetTextGrid(CellGridSize size) { text_grid_ = size; }

  bool InGraphicsMode() const { return in_mode_; }
  int TimesShown() const { return times_shown_; }
  // The frame as it was when last shown.
  const std::optional<Framebuffer>& LastShown() const { return last_shown_; }
  // The cells as they were when last shown (text devices).
  const std::optional<CellPicture>& LastCells() const { return last_cells_; }

 private:
  int Note(int code) {
    if (code != kGraphicsOk) last_error_ = code;
    return code;
  }

  int driver_result_ = kGraphicsOk, font_result_ = kGraphicsOk, mode_result_ = kGraphicsOk;
  int last_error_ = kGraphicsOk;
  bool in_mode_ = false;
  int times_shown_ = 0;
  Framebuffer frame_;
  std::optional<Framebuffer> last_shown_;
  CellGridSize text_grid_;
  std::optional<CellPicture> last_cells_;
};

}  // namespace platform
