// Texts both report pages use: the date and time of the job, the escaping of
// texts placed in PostScript strings, and the definitions of the titles.
#pragma once

#include <array>        // for array
#include <cstddef>      // for size_t
#include <optional>     // for optional
#include <string>       // for string
#include <string_view>  // for string_view

#include "model/graph_spec.h"
#include "platform/dos_error.h"
#include "platform/speaker.h"
#include "report/line_sink.h"

namespace dorvak {

// Index 0 stands for a month out of range.
extern const std::array<std::string_view, 13> MonthNames;

// " 5-Dec-1992": day right-aligned in 2, month name, year right-aligned in 4.
std::string DateText(platform::Clock& clock);
// " 9:05:07": hour right-aligned in 2, minutes and seconds in two digits.
std::string TimeText(platform::Clock& clock);
// A backslash before every backslash and parenthesis, and bytes below 32
// and 127 as octal escapes ("\004"); every other byte as it is. With a
// limit the result is at most that long and never ends in part of an escape.
std::string EscapePsText(std::string_view text, std::optional<std::size_t> limit = std::nullopt);
// "/Xlabel {(...)} def ", "/Title ..." and "/Subtitle ..."; upper-cases
// Xlabel in place first.
platform::DosError WriteTitleDefs(LineSink& out, GraphSpec& spec);

}  // namespace dorvak
