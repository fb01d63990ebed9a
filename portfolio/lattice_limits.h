// Limits the lattice's passes share: the room kept above what is read, the
// largest transform, the share of the target the passes aim below, and the
// amounts read from the bottom's own window.
#pragma once

#include <cstddef>  // for size_t

namespace dorvak {

// Room above the highest amount read, so that holding the terms at the top
// cell changes nothing that is read.
inline constexpr double kTopMargin = 1.1;
// About 32 MB a transform buffer at most; more is refused.
inline constexpr std::size_t kMaxCells = std::size_t{1} << 22;
// The estimated error the passes aim below, as a share of the target.
inline constexpr double kErrorRoom = 0.5;
// Amounts up to this share of the SD are read from the bottom's own window
// where one is needed (see BottomWindow).
inline constexpr double kLowEndOfSD = 0.2;

}  // namespace dorvak
