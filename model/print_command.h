// The print command: the data file on disk as a two-page PostScript report
// on the printer named by DVPRPORT. Every way out ends the program.
#pragma once

#include <optional>     // for optional
#include <string>       // for string
#include <string_view>  // for string_view

#include "model/graph_spec.h"
#include "platform/dos_files.h"
#include "platform/pc.h"
#include "platform/program_end.h"

namespace dorvak {

platform::ProgramEnd PrintCommand(platform::Pc& pc, const std::string& file_name);
// The print-time reader; ends the program on a bad file or a curve that
// fails its checks.
platform::MaybeEnd ReadSpecFromFile(platform::Pc& pc, const std::string& file_name,
                                    GraphSpec& spec);
platform::MaybeEnd CheckCurveSpec(platform::Pc& pc, const GraphSpec& spec, int curve);

// Why the print-time reader gives up on a file: the DOS error of the I/O
// error stop, or the message of a file it will not print. The command line
// reports these itself, without a screen.
struct SpecFault {
  int runtime_error = 0;  // 0 for a refusal
  std::string_view refusal;
};
// With scale_word, also the word the scaling put in front of Xlabel ("" when
// the amounts are as entered).
std::optional<SpecFault> ReadSpec(platform::DosFileSystem& files, const std::string& file_name,
                                  GraphSpec& spec, std::string* scale_word = nullptr);
// The same over a whole file read already.
std::optional<SpecFault> ReadSpecText(std::string contents, GraphSpec& spec,
                                      std::string* scale_word = nullptr);
// The message of a curve that fails its checks, or nothing.
std::optional<std::string_view> CurveSpecFault(const GraphSpec& spec, int curve);
// The message of a request whose results cannot make a report (numbers out of
// range, or no positive X axis), or nothing.
std::optional<std::string_view> ResultsFault(const GraphSpec& spec, const GraphResults& results);
// A file the print command will not print: the message at (18, 15) in black
// on light grey, a beep, and the normal end.
platform::ProgramEnd RefusePrint(platform::Pc& pc, std::string_view message);
// Negative amounts pass the curve checks but can leave nothing to scale or
// to put on the X axis.
inline constexpr std::string_view kNoAxisMessage = "  Input amounts leave no positive axis to plot  ";
// Amounts so far apart in size that scaling them by powers of 1000 would
// leave the range of the reals.
inline constexpr std::string_view kScaleRangeMessage =
    "  Input amounts differ too much in size to scale  ";
// Results that are not finite numbers never go to a page.
inline constexpr std::string_view kResultRangeMessage =
    "  Input amounts give results out of range  ";

}  // namespace dorvak
