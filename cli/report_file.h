// A report or an image written to a host path for --output or --graph: a
// file put in place only when whole, as saves are, or anything else (a
// device, a pipe) written as it is.
#pragma once

#include <cstdio>  // for FILE
#include <string>  // for string

namespace dorvak::cli {

// Whether the path asks for a PDF (it ends in .pdf, in any case).
bool EndsWithPdf(const std::string& path);
// The exit code; a failure is one line on err naming the path.
int WriteOutputFile(const std::string& bytes, const std::string& path, std::FILE* err);
// The report's PostScript to path: made into a PDF by Ghostscript (found on
// search_path) when pdf, and written by WriteOutputFile. The exit code.
int WriteReportTo(const std::string& postscript, const std::string& path, bool pdf,
                  const std::string& search_path, std::FILE* err);

}  // namespace dorvak::cli
