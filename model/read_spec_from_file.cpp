#include "model/print_command.h"

#include <optional>  // for optional

#include "model/axis_scaling.h"
#include "platform/dos_files.h"
#include "shell/data_file.h"
#include "shell/parse_number.h"

namespace dorvak {
namespace {

constexpr std::string_view kCountMessage = "  Input for number of curves is out of range  ";

SpecFault IoStop(platform::DosError error) { return SpecFault{platform::Code(error), {}}; }
SpecFault Refusal(std::string_view message) { return SpecFault{0, message}; }
SpecFault BadNumber() { return IoStop(platform::DosError::kInvalidNumericFormat); }

// A real as a token of its own; the end of the file reads as 0.
std::optional<double> Real(DataFileReader& reader) {
  const std::optional<std::string> token = reader.ReadToken();
  if (!token) return std::nullopt;
  if (token->empty()) return 0.0;
  const ParsedNumber parsed = ParseNumber(*token);
  if (!parsed.is_number) return std::nullopt;
  return parsed.value;
}

// The titles and curves, as far as the lines used.
std::optional<SpecFault> ReadSpecLines(DataFileReader& reader, GraphSpec& spec) {
  reader.ReadLine(0);  // the signature, checked at start-up
  spec.Title = reader.ReadLine(kSpecTextLength);
  spec.Subtitle = reader.ReadLine(kSpecTextLength);
  spec.Xlabel = reader.ReadLine(kSpecTextLength);

  const std::optional<std::string> count_token = reader.ReadToken();
  if (reader.error() != platform::DosError::kNone) return IoStop(reader.error());
  // The end of the file reads as 0.
  const auto count = !count_token         ? std::nullopt
                     : count_token->empty() ? std::optional<int>(0)
                                            : ParseWholeNumber(*count_token);
  if (!count) return BadNumber();
  // The request has room for two curves; the editor writes no other count.
  if (*count != 1 && *count != 2) return Refusal(kCountMessage);
  spec.CurveCount = *count;

  for (int k = 1; k <= spec.CurveCount; ++k) {
    CurveSpec& curve = spec.Curves[static_cast<std::size_t>(k - 1)];
    for (double* field : {&curve.MP, &curve.Shift, &curve.F95, &curve.F05}) {
      const auto value = Real(reader);
      if (reader.error() != platform::DosError::kNone) return IoStop(reader.error());
      if (!value) return BadNumber();
      *field = *value;
    }
    if (const auto message = CurveSpecFault(spec, k)) return Refusal(*message);
  }
  return std::nullopt;
}

std::optional<SpecFault> ScaleSpec(GraphSpec& spec, std::string* scale_word) {
  if (scale_word) {
    // The same scaling over an empty title leaves the word and a blank.
    GraphSpec probe = spec;
    probe.Xlabel.clear();
    ScaleMagnitude(probe);  // the outcome is the request's own, decided below
    *scale_word = probe.Xlabel.empty() ? "" : probe.Xlabel.substr(0, probe.Xlabel.size() - 1);
  }
  switch (ScaleMagnitude(spec)) {
    case ScaleOutcome::kScaled:
      break;
    case ScaleOutcome::kNoPositiveAmount:
      return Refusal(kNoAxisMessage);
    case ScaleOutcome::kOutOfRange:
      return Refusal(kScaleRangeMessage);
  }
  return std::nullopt;
}

}  // namespace

std::optional<SpecFault> ReadSpec(platform::DosFileSystem& files, const std::string& file_name,
                                  GraphSpec& spec, std::string* scale_word) {
  auto file = files.OpenRead(file_name);
  if (!file) return IoStop(file.error());
  // Read block by block, only as far as the lines used.
  DataFileReader reader(*file);
  if (auto fault = ReadSpecLines(reader, spec)) return fault;
  if (const auto error = file->Close(); error != platform::DosError::kNone) return IoStop(error);
  return ScaleSpec(spec, scale_word);
}

std::optional<SpecFault> ReadSpecText(std::string contents, GraphSpec& spec,
                                      std::string* scale_word) {
  DataFileReader reader(std::move(contents));
  if (auto fault = ReadSpecLines(reader, spec)) return fault;
  return ScaleSpec(spec, scale_word);
}

platform::MaybeEnd ReadSpecFromFile(platform::Pc& pc, const std::string& file_name,
                                    GraphSpec& spec) {
  const auto fault = ReadSpec(pc.files, file_name, spec);
  if (!fault) return std::nullopt;
  if (fault->runtime_error != 0) return platform::RuntimeErrorEnd(fault->runtime_error);
  return RefusePrint(pc, fault->refusal);
}

}  // namespace dorvak
