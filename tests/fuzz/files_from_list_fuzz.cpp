// The --files-from list reader: the names it gives are the list's lines as
// a plain split on line feeds has them (a CR before the line feed dropped,
// empty lines passed over), up to the first line no file name can be,
// which stops the list with its number; the --aggregate reader on the same
// list gives those names with plays it holds, each chance above 0 and at
// most 1.

#include <cstddef>  // for size_t
#include <cstdint>  // for uint8_t
#include <cstdio>   // for fmemopen, fclose
#include <optional>  // for optional
#include <string>   // for string
#include <vector>   // for vector

#include "cli/aggregate_inputs.h"
#include "cli/command_line.h"
#include "cli/data_file_list.h"
#include "cli/exit_codes.h"
#include "tests/fuzz/fuzz_pc.h"

namespace {

using dorvak::cli::DataFileList;

struct Split {
  std::vector<std::string> names;
  std::optional<std::string> refusal;  // how the error line starts
};

// The list split by a reading of its own: whole lines first, then judged.
Split SplitList(const std::string& list) {
  Split split;
  std::size_t start = 0;
  for (std::size_t line = 1; start < list.size(); ++line) {
    std::size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    std::string name = list.substr(start, end - start);
    start = end + 1;
    if (!name.empty() && name.back() == '\r') name.pop_back();
    const std::string at = "dv927: standard input: line " + std::to_string(line);
    if (name.size() > DataFileList::kLongestName) {
      split.refusal = at + " is longer than";
      return split;
    }
    if (name.find('\0') != std::string::npos) {
      split.refusal = at + " holds a NUL byte";
      return split;
    }
    if (!name.empty()) split.names.push_back(std::move(name));
  }
  return split;
}

// The list as standard input; closed by the caller.
std::FILE* OpenList(std::string& bytes) { return fmemopen(bytes.data(), bytes.size(), "r"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // fmemopen takes no empty buffer; an empty list names nothing anyway.
  if (size == 0) return 0;
  std::string bytes = fuzz::Bytes(data, size);
  dorvak::cli::CommandLine line;
  line.files_from = "-";
  const Split expected = SplitList(bytes);

  std::FILE* list = OpenList(bytes);
  FUZZ_CHECK(list != nullptr);
  {
    DataFileList names(line, list);
    std::vector<std::string> got;
    while (auto name = names.Next()) {
      FUZZ_CHECK(got.size() < expected.names.size());
      got.push_back(std::move(*name));
    }
    FUZZ_CHECK(got == expected.names);
    FUZZ_CHECK(names.error().has_value() == expected.refusal.has_value());
    if (expected.refusal) {
      FUZZ_CHECK(names.error()->rfind(*expected.refusal, 0) == 0);
      FUZZ_CHECK(names.error()->find('\n') == std::string::npos);
      FUZZ_CHECK(names.error_exit() == dorvak::cli::kExitUsage);
    }
    FUZZ_CHECK(!names.Next());  // an ended list stays ended
  }
  std::fclose(list);

  list = OpenList(bytes);
  FUZZ_CHECK(list != nullptr);
  {
    dorvak::cli::AggregateInputs inputs(line, list);
    std::size_t files = 0;
    while (const auto input = inputs.Next()) {
      // Every name it gives is a line of the list that is not a play's.
      FUZZ_CHECK(files < expected.names.size());
      FUZZ_CHECK(input->argument.size() <= DataFileList::kLongestName);
      FUZZ_CHECK(input->play == dorvak::kNoPlay ||
                 (input->play >= 0 &&
                  static_cast<std::size_t>(input->play) < inputs.play_chances().size()));
      ++files;
    }
    for (const double chance : inputs.play_chances()) FUZZ_CHECK(chance > 0 && chance <= 1);
    if (expected.refusal) FUZZ_CHECK(inputs.error().has_value());
    if (inputs.error()) {
      FUZZ_CHECK(inputs.error()->rfind("dv927: standard input: ", 0) == 0);
      FUZZ_CHECK(inputs.error()->find('\n') == std::string::npos);
    }
  }
  std::fclose(list);
  return 0;
}
