// A page drawn into a file format: its bytes, or why it could not be made.
#pragma once

#include <functional>   // for function
#include <string>       // for string

#include "image/page_canvas.h"

namespace dorvak::image {

struct RenderedPage {
  bool ok = false;
  std::string bytes;  // the file's contents when ok
  std::string error;  // one line when not
};

using PageDrawing = std::function<void(PageCanvas&)>;

}  // namespace dorvak::image
