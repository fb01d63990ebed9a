// The screen graph in the terminal's own characters, for a terminal that
// shows no pixel pictures: laid out from the same geometry as the picture and
// filling the window. Frame and estimates box in box-drawing lines, grid and
// curves in braille dots (2 x 4 per cell), every text as real text.
#pragma once

#include "model/axis_scaling.h"
#include "model/graph_spec.h"
#include "platform/pictures/cell_picture.h"

namespace dorvak {

// The ticks must be ones ChooseTicks found ok. Windows smaller than
// 80 x 24 are laid out as 80 x 24 and clipped.
platform::CellPicture LayOutTextGraph(const GraphSpec& spec, const GraphResults& results,
                                      const TickChoice& ticks, platform::CellGridSize size);

}  // namespace dorvak
