// A data file named on the command line, read, checked and fitted as the
// print command does it: the same refusals, the same reader.
#pragma once

#include <string>   // for string
#include <variant>  // for variant

#include "cli/data_file_argument.h"
#include "model/graph_spec.h"
#include "platform/dos/dos_files.h"

namespace dorvak::cli {

struct PreparedReport {
  std::string file_name;  // normalised, as the report names it
  std::string host_path;  // the file it resolved to
  GraphSpec spec;         // scaled by powers of 1000
  GraphResults results;
  std::string scale_word;  // "MILLION", "10^-3", or empty when not scaled
};

// Why there is no report: the exit code and the one line for stderr.
struct BatchFault {
  int exit_code = 0;
  std::string message;
};

// The data file as DataFileOf gives it. With unscaled, the request as the
// file holds it too, in the file's own units.
std::variant<PreparedReport, BatchFault> PrepareReport(platform::DosFileSystem& files,
                                                       const DataFile& data_file,
                                                       GraphSpec* unscaled = nullptr);

}  // namespace dorvak::cli
