// What counts as a whole PDF: the check that stands between Ghostscript's
// output and the file it would replace.
#include <gtest/gtest.h>

#include <string>  // for string

#include "cli/pdf_output.h"

namespace {

using dorvak::cli::IsWholePdf;

const std::string kBody = "%PDF-1.7\n1 0 obj\n<<>>\nendobj\nxref\n0 1\ntrailer\n<<>>\n";
// The offset 28 lies inside kBody, before "startxref".
const std::string kTail = "startxref\n28\n%%EOF";

TEST(WholePdf, TakesACompleteFileAndRefusesEveryCutOne) {
  const struct {
    const char* what;
    std::string bytes;
    bool whole;
  } cases[] = {
      {"complete", kBody + kTail + "\n", true},
      {"complete, CR LF and no last line end", kBody + "startxref\r\n28\r\n%%EOF", true},
      {"an update after the first end", kBody + kTail + "\n" + kBody + kTail + "\n", true},
      {"empty", "", false},
      {"no header", "%!PS\n" + kBody.substr(9) + kTail, false},
      {"cut before %%EOF", kBody + "startxref\n28\n", false},
      {"cut inside %%EOF", kBody + "startxref\n28\n%%EO", false},
      {"cut inside the offset", kBody + "startxref\n", false},
      {"cut inside the body", kBody.substr(0, 20), false},
      {"an offset past startxref", kBody + "startxref\n9999\n%%EOF\n", false},
      {"more than blanks after %%EOF", kBody + kTail + "\n1 0 obj\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWholePdf(c.bytes), c.whole) << c.what;
}

}  // namespace
