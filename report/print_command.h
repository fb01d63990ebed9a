// The print command: the data file on disk as a two-page PostScript report
// on the printer named by DVPRPORT. Every way out ends the program.
#pragma once

#include <string>  // for string

#include "model/graph_spec.h"
#include "platform/pc.h"
#include "platform/program_end.h"

namespace dorvak {

platform::ProgramEnd PrintCommand(platform::Pc& pc, const std::string& file_name);
// The print-time reader, with the request made ready for the pages; ends the
// program on a bad file or a request it will not print.
platform::MaybeEnd ReadSpecFromFile(platform::Pc& pc, const std::string& file_name,
                                    GraphSpec& spec, GraphResults& results);
platform::MaybeEnd ReadSpecFromFile(platform::Pc& pc, const std::string& file_name,
                                    GraphSpec& spec);

}  // namespace dorvak
