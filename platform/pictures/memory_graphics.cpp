/*
 * Showing stores the current frame or cell layout apart from the working frame and counts the
 * call; entering graphics mode clears the frame only when the preset result is kGraphicsOk.
 */
#include "platform/pictures/memory_graphics.h"

namespace platform {

int MemoryGraphics::EnterGraphicsMode() {
  if (Note(mode_result_) != kGraphicsOk) return mode_result_;
  in_mode_ = true;
  frame_.Clear();
  return kGraphicsOk;
}

void MemoryGraphics::ShowFrame() {
  ++times_shown_;
  last_shown_ = frame_;
}

void MemoryGraphics::ShowCells(CellLayout layout) {
  ++times_shown_;
  last_cells_ = layout(text_grid_);
}

std::unique_ptr<GraphicsDevice> MakeMemoryGraphics() { return std::make_unique<MemoryGraphics>(); }

}  // namespace platform
