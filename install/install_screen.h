// The installer's screen: the settings header on rows 1 to 10, the dialogue
// area on rows 11 to 24, and the colours its texts use (on black unless a
// field says otherwise).
#pragma once

#include "platform/pc.h"

namespace dorvak {

using platform::Pc;

inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightMagenta = 13;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;

// Screen rows 11 to 24: every dialogue clears and writes in it.
void SetDialogueArea(Pc& pc);
// Screen rows 1 to 24: where the header fields are filled in.
void SetHeaderWindow(Pc& pc);
// Screen rows 10 to 24: where a failed drive check is reported, so that its
// window row 10 is screen row 19.
void SetCheckMessageWindow(Pc& pc);

}  // namespace dorvak
