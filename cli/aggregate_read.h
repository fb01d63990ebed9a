// The data files of --aggregate read one at a time with the bounded
// readers and the print command's checks, each kept as a small record and
// its risked terms: curve 1 and, where the file has one, curve 2, in the
// file's own units.
#pragma once

#include <cstddef>     // for size_t
#include <functional>  // for function
#include <string>   // for string
#include <variant>  // for variant
#include <vector>   // for vector

#include "cli/batch_print.h"  // for BatchStreams
#include "cli/command_line.h"
#include "cli/prepared_report.h"  // for BatchFault
#include "platform/dos/dos_files.h"
#include "portfolio/risked_terms.h"

namespace dorvak::cli {

struct AssessedFile {
  std::string name;       // normalised, as the report names it
  std::string host_path;  // the file it resolved to
};

struct Assessments {
  std::vector<AssessedFile> files;
  Portfolio portfolio;          // the terms in the order of the files
  std::vector<int> term_files;  // the file of each term
  std::string xlabel;           // the total's X-axis title, upper-case
};

// The first fault stops the reading: nothing is to be written then.
// file_read, when given, is told the count of files read after each one.
std::variant<Assessments, BatchFault> ReadAssessments(
    const CommandLine& line, platform::DosFileSystem& files, const BatchStreams& streams,
    const std::function<void(std::size_t)>& file_read = {});

// An X-axis title as the report shows it: upper-case, without the blanks
// around it.
std::string ShownAxisTitle(const std::string& xlabel);

}  // namespace dorvak::cli
