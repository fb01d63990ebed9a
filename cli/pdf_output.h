// A PDF made from the report's PostScript by Ghostscript, which is needed
// only for this.
#pragma once

#include <optional>  // for optional
#include <string>    // for string

namespace dorvak::cli {

// Writes the PDF to pdf_path; the reason in words when that failed.
std::optional<std::string> WritePdf(const std::string& postscript, const std::string& pdf_path,
                                    const std::string& search_path);

}  // namespace dorvak::cli
