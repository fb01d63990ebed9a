// The pages that list the data files of a total: for each curve of each
// file its play, MP, F95, F50 and F05 and its conditional and unconditional
// mean, in the total's units. As many portrait pages as the files need.
#pragma once

#include <string>  // for string
#include <vector>  // for vector

#include "platform/dos_error.h"
#include "platform/speaker.h"  // for Clock
#include "report/line_sink.h"

namespace dorvak {

struct FilesPageRow {
  std::string file_name;  // code page 437, as the report names the file
  std::string play;       // "" for a file outside any play
  int curve = 1;
  double mp = 0;
  double f95 = 0, f50 = 0, f05 = 0;  // conditional
  double cond_mean = 0, uncond_mean = 0;
};

inline constexpr int kFilesPageRows = 48;

// title and units head every page. Stops at the first line that fails.
platform::DosError WriteFilesPages(LineSink& out, platform::Clock& clock, const std::string& title,
                                   const std::string& units,
                                   const std::vector<FilesPageRow>& rows);

}  // namespace dorvak
