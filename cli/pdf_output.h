// A PDF made from the report's PostScript by Ghostscript, which is needed
// only for this. Ghostscript works in a private folder of its own and its
// output is checked whole before anyone may put it in place, since it can
// leave a cut file (and say so only on its own output) on a full disk.
#pragma once

#include <string>       // for string
#include <string_view>  // for string_view

namespace dorvak::cli {

struct MadePdf {
  std::string bytes;    // the whole PDF, when made
  std::string failure;  // else why not, in words; empty when made
};

// The PDF of the PostScript, by the gs program found on search_path; the
// temporary files go in TMPDIR (else /tmp) and are gone on return.
MadePdf MakePdf(const std::string& postscript, const std::string& search_path);

// Whether the bytes are a whole PDF file: its header, and after its last
// "startxref" the offset and the "%%EOF" that close every complete file.
bool IsWholePdf(std::string_view bytes);

}  // namespace dorvak::cli
