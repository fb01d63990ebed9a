// The print-time reader: the data file on disk read again, with its own
// rules, into a numeric request.
#pragma once

#include <optional>  // for optional
#include <string>    // for string

#include "model/graph_spec.h"
#include "model/prepare_request.h"
#include "platform/dos/dos_files.h"

namespace dorvak {

// The lines of the file the reader takes numbers from.
enum class SpecField { kNone, kCurveCount, kMP, kShift, kF95, kF05 };

// Why the reader gives up on a file: the DOS error of the I/O error stop,
// or a check the request fails; and where, for a message that points there.
struct SpecFault {
  int runtime_error = 0;  // 0 for a refusal
  RequestFault refusal = RequestFault::kNone;
  // A number that is not one (error 106), or the count out of range: its
  // field and text (empty when too long to keep).
  SpecField field = SpecField::kNone;
  std::string text;
  int curve = 0;  // the curve a fault is about (1 or 2), else 0
  // The lines of the field, or of the curve's numbers for a curve refused;
  // 0 where the fault has no line (the amounts taken together).
  int first_line = 0;
  int last_line = 0;
  CurveSpec values;  // the refused curve's numbers
};

// The request as the file holds it, unscaled; each curve is checked as it is
// read, so a bad curve is refused before a later number can stop the read.
std::optional<SpecFault> ReadSpec(platform::DosFileSystem& files, const std::string& file_name,
                                  GraphSpec& spec);
// The same over the bytes of a whole file read already.
std::optional<SpecFault> ReadSpecText(std::string contents, GraphSpec& spec);
// The same, then made ready for the pages (scaled, fitted, its results
// checked): the one road from a data file on disk to a report. With
// as_read, the request as the file holds it too, unscaled.
std::optional<SpecFault> ReadPreparedSpec(platform::DosFileSystem& files,
                                          const std::string& file_name,
                                          PreparedRequest& prepared,
                                          GraphSpec* as_read = nullptr);
// The same from an open file's current position.
std::optional<SpecFault> ReadPreparedSpec(platform::DosFile& file, PreparedRequest& prepared,
                                          GraphSpec* as_read = nullptr);
std::optional<SpecFault> ReadPreparedSpecText(std::string contents, PreparedRequest& prepared,
                                              GraphSpec* as_read = nullptr);

}  // namespace dorvak
