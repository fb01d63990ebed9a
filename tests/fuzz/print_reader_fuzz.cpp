// The print-time reader: a file it accepts gives a request the model can
// fit, with finite amounts scaled into the display magnitude.

#include <cmath>    // for isfinite
#include <cstddef>  // for size_t
#include <cstdint>  // for uint8_t

#include "model/graph_spec.h"
#include "report/print_command.h"
#include "tests/fuzz/fuzz_pc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::FuzzPc fuzz;
  fuzz.NextInput();
  fuzz.test().drive_c().Write("WORK/CASE.DAT", fuzz::Bytes(data, size));

  dorvak::GraphSpec spec;
  if (dorvak::ReadSpecFromFile(fuzz.pc(), "C:\\WORK\\CASE.DAT", spec)) return 0;

  FUZZ_CHECK(spec.CurveCount == 1 || spec.CurveCount == 2);
  for (const std::string* title : {&spec.Title, &spec.Subtitle, &spec.Xlabel})
    FUZZ_CHECK(title->size() <= dorvak::kSpecTextLength);
  double largest = spec.Curves[0].F05;
  for (int k = 0; k < spec.CurveCount; ++k) {
    const dorvak::CurveSpec& curve = spec.Curves[k];
    FUZZ_CHECK(std::isfinite(curve.F95) && std::isfinite(curve.F05) && std::isfinite(curve.Shift));
    FUZZ_CHECK(curve.MP > 0 && curve.MP <= 1);
    // Scaling down can round tiny amounts to 0, so the order may close up,
    // but it never turns round.
    FUZZ_CHECK(curve.Shift <= curve.F95 && curve.F95 <= curve.F05);
    if (curve.F05 > largest) largest = curve.F05;
  }
  FUZZ_CHECK(largest > 0.1 && largest <= 1000);
  return 0;
}
