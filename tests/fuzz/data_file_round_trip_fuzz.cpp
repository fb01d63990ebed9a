// The editor's load and save: whatever file it loads, the file it saves
// loads back to the same inputs, and holds only what the forms can hold.

#include <cstddef>  // for size_t
#include <cstdint>  // for uint8_t

#include "datafile/data_file.h"
#include "model/graph_input.h"
#include "tests/fuzz/fuzz_pc.h"

namespace {

constexpr const char* kFileName = "C:\\WORK\\CASE.DAT";

void CheckFits(const dorvak::GraphInput& input) {
  FUZZ_CHECK(input.CurveCount == 1 || input.CurveCount == 2);
  for (const std::string* title : {&input.MainTitle, &input.SubTitle, &input.XAxisTitle})
    FUZZ_CHECK(title->size() <= dorvak::kTitleLength);
  for (const dorvak::CurveInput& curve : input.Curves)
    for (const std::string* text : {&curve.F95Text, &curve.F05Text, &curve.MPText, &curve.ShiftText})
      FUZZ_CHECK(text->size() <= dorvak::kParameterLength);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::FuzzPc fuzz;
  fuzz.NextInput();
  fuzz.test().drive_c().Write("WORK/CASE.DAT", fuzz::Bytes(data, size));

  dorvak::GraphInput loaded;
  // A malformed curve count is the run-time error stop; nothing to save.
  if (dorvak::LoadOrDefault(fuzz.pc(), kFileName, loaded)) return 0;
  CheckFits(loaded);

  FUZZ_CHECK(!dorvak::SaveDataFile(fuzz.pc(), kFileName, loaded));
  const std::string saved = fuzz.test().drive_c().Read("WORK/CASE.DAT");
  FUZZ_CHECK(saved == dorvak::DataFileText(loaded));
  FUZZ_CHECK(saved.starts_with("DORVAK92.7\r\n") && saved.ends_with("\r\n"));

  dorvak::GraphInput reloaded;
  FUZZ_CHECK(!dorvak::LoadOrDefault(fuzz.pc(), kFileName, reloaded));
  FUZZ_CHECK(reloaded == loaded);
  return 0;
}
