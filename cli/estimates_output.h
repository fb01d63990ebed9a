// The fitted estimates of a data file as text for scripts: a readable table,
// CSV with a header row, or one JSON object. Amounts are in the report's
// display units, named by the scale word.
#pragma once

#include <string>  // for string

#include "cli/command_line.h"
#include "cli/prepared_report.h"

namespace dorvak::cli {

std::string EstimatesText(const PreparedReport& report, EstimatesFormat format, bool points);

}  // namespace dorvak::cli
