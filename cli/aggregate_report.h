// dv927 --aggregate --print: the report of a total in the form of a file's
// (its summary page and graph page, the totals' curves in place of a
// file's), then the pages that list the files. To the printer DVPRPORT
// names, or with --output to a host path (a PDF for .pdf) or "-".
#pragma once

#include <string>  // for string
#include <vector>  // for vector

#include "cli/batch_print.h"  // for BatchStreams
#include "cli/command_line.h"
#include "platform/dos/dos_files.h"
#include "platform/host/environment.h"
#include "platform/speaker.h"  // for Clock
#include "portfolio/display_records.h"
#include "report/files_page.h"

namespace dorvak::cli {

struct TotalReport {
  std::string name;  // what the report and its "where it went" line call it
  DisplayRecords shown;
  std::vector<FilesPageRow> files;
  std::vector<std::string> data_paths;  // the data files, never to be written over
};

// The exit code; the "where it went" line or the fault on err.
int PrintTotalReport(const CommandLine& line, const platform::Environment& environment,
                     platform::DosFileSystem& files, platform::Clock& clock,
                     const BatchStreams& streams, TotalReport& report);

}  // namespace dorvak::cli
