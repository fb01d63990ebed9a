#include "datafile/spec_reader.h"

#include <optional>  // for optional

#include "datafile/data_file.h"
#include "model/parse_number.h"
#include "platform/dos/dos_files.h"

namespace dorvak {
namespace {

SpecFault IoStop(platform::DosError error) { return SpecFault{platform::Code(error), {}}; }
SpecFault Refusal(RequestFault fault) { return SpecFault{0, fault}; }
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
  if (*count != 1 && *count != 2) return Refusal(RequestFault::kCurveCount);
  spec.CurveCount = *count;

  for (int k = 1; k <= spec.CurveCount; ++k) {
    CurveSpec& curve = spec.Curves[static_cast<std::size_t>(k - 1)];
    for (double* field : {&curve.MP, &curve.Shift, &curve.F95, &curve.F05}) {
      const auto value = Real(reader);
      if (reader.error() != platform::DosError::kNone) return IoStop(reader.error());
      if (!value) return BadNumber();
      *field = *value;
    }
    if (const RequestFault fault = CheckCurve(spec, k); fault != RequestFault::kNone)
      return Refusal(fault);
  }
  return std::nullopt;
}

std::optional<SpecFault> Prepared(GraphSpec as_read, PreparedRequest& prepared) {
  prepared = PrepareRequest(std::move(as_read));
  if (prepared.fault != RequestFault::kNone) return Refusal(prepared.fault);
  return std::nullopt;
}

std::optional<SpecFault> ReadSpec(platform::DosFile& file, GraphSpec& spec) {
  // Read block by block, only as far as the lines used.
  DataFileReader reader(file);
  if (auto fault = ReadSpecLines(reader, spec)) return fault;
  if (const auto error = file.Close(); error != platform::DosError::kNone) return IoStop(error);
  return std::nullopt;
}

}  // namespace

std::optional<SpecFault> ReadSpec(platform::DosFileSystem& files, const std::string& file_name,
                                  GraphSpec& spec) {
  auto file = files.OpenRead(file_name);
  if (!file) return IoStop(file.error());
  return ReadSpec(*file, spec);
}

std::optional<SpecFault> ReadSpecText(std::string contents, GraphSpec& spec) {
  DataFileReader reader(std::move(contents));
  return ReadSpecLines(reader, spec);
}

std::optional<SpecFault> ReadPreparedSpec(platform::DosFileSystem& files,
                                          const std::string& file_name,
                                          PreparedRequest& prepared, GraphSpec* as_read) {
  GraphSpec spec;
  if (auto fault = ReadSpec(files, file_name, spec)) return fault;
  if (as_read) *as_read = spec;
  return Prepared(std::move(spec), prepared);
}

std::optional<SpecFault> ReadPreparedSpec(platform::DosFile& file, PreparedRequest& prepared,
                                          GraphSpec* as_read) {
  GraphSpec spec;
  if (auto fault = ReadSpec(file, spec)) return fault;
  if (as_read) *as_read = spec;
  return Prepared(std::move(spec), prepared);
}

std::optional<SpecFault> ReadPreparedSpecText(std::string contents, PreparedRequest& prepared,
                                              GraphSpec* as_read) {
  GraphSpec spec;
  if (auto fault = ReadSpecText(std::move(contents), spec)) return fault;
  if (as_read) *as_read = spec;
  return Prepared(std::move(spec), prepared);
}

}  // namespace dorvak
