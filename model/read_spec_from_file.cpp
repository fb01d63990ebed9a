#include "model/print_command.h"

#include <optional>  // for optional

#include "model/axis_scaling.h"
#include "platform/dos_files.h"
#include "shell/data_file.h"
#include "shell/parse_number.h"

namespace dorvak {
namespace {

constexpr std::string_view kCountMessage = "  Input for number of curves is out of range  ";

platform::ProgramEnd BadNumber() {
  return platform::RuntimeErrorEnd(platform::DosError::kInvalidNumericFormat);
}

// A real as a token of its own; the end of the file reads as 0.
std::optional<double> Real(DataFileReader& reader) {
  const std::string token = reader.ReadToken();
  if (token.empty()) return 0.0;
  const ParsedNumber parsed = ParseNumber(token);
  if (!parsed.is_number) return std::nullopt;
  return parsed.value;
}

}  // namespace

platform::MaybeEnd ReadSpecFromFile(platform::Pc& pc, const std::string& file_name,
                                    GraphSpec& spec) {
  auto file = pc.files.OpenRead(file_name);
  if (!file) return platform::RuntimeErrorEnd(file.error());
  auto contents = file->ReadAll();
  if (!contents) return platform::RuntimeErrorEnd(contents.error());
  if (const auto error = file->Close(); error != platform::DosError::kNone)
    return platform::RuntimeErrorEnd(error);

  DataFileReader reader(std::move(*contents));
  reader.ReadLine(0);  // the signature, checked at start-up
  spec.Title = reader.ReadLine(kSpecTextLength);
  spec.Subtitle = reader.ReadLine(kSpecTextLength);
  spec.Xlabel = reader.ReadLine(kSpecTextLength);

  const std::string count_token = reader.ReadToken();
  // The end of the file reads as 0.
  const auto count = count_token.empty() ? std::optional<int>(0) : ParseWholeNumber(count_token);
  if (!count) return BadNumber();
  // The request has room for two curves; the editor writes no other count.
  if (*count != 1 && *count != 2) return RefusePrint(pc, kCountMessage);
  spec.CurveCount = *count;

  for (int k = 1; k <= spec.CurveCount; ++k) {
    CurveSpec& curve = spec.Curves[static_cast<std::size_t>(k - 1)];
    for (double* field : {&curve.MP, &curve.Shift, &curve.F95, &curve.F05}) {
      const auto value = Real(reader);
      if (!value) return BadNumber();
      *field = *value;
    }
    if (auto end = CheckCurveSpec(pc, spec, k)) return end;
  }

  switch (ScaleMagnitude(spec)) {
    case ScaleOutcome::kScaled:
      break;
    case ScaleOutcome::kNoPositiveAmount:
      return RefusePrint(pc, kNoAxisMessage);
    case ScaleOutcome::kOutOfRange:
      return RefusePrint(pc, kScaleRangeMessage);
  }
  return std::nullopt;
}

}  // namespace dorvak
