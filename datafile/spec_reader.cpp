/*
 * Reads the titles, the curve count and four numbers per curve, in file order, into a GraphSpec,
 * and stops at the first fault. ReadSpecLines does this work for a named file, an open file and
 * text in memory alike; the prepared variants then hand the result to PrepareRequest. An empty
 * optional means success. After a fault the GraphSpec may be partly filled, since fields are
 * stored as they are read.
 */
#include "datafile/spec_reader.h"

#include <optional>  // for optional
#include <utility>   // for pair

#include "datafile/data_file.h"
#include "model/parse_number.h"
#include "platform/dos/dos_files.h"

namespace dorvak {
namespace {

SpecFault IoStop(platform::DosError error) {
  SpecFault fault;
  fault.runtime_error = platform::Code(error);
  return fault;
}

SpecFault Refusal(RequestFault refusal, int curve = 0) {
  SpecFault fault;
  fault.refusal = refusal;
  fault.curve = curve;
  return fault;
}

// A token of field that is not a number: error 106, said with its place.
SpecFault BadNumber(SpecField field, const std::optional<std::string>& token, int line,
                    int curve) {
  SpecFault fault = IoStop(platform::DosError::kInvalidNumericFormat);
  fault.field = field;
  fault.text = token.value_or("");
  fault.curve = curve;
  fault.first_line = fault.last_line = line;
  return fault;
}

// A real as a token of its own; the end of the file reads as 0.
std::optional<double> Real(DataFileReader& reader, std::optional<std::string>& token) {
  // The token goes back through the parameter so that a fault can quote it. An empty result covers
  // both an overlong token and one that is not a number.
  token = reader.ReadToken();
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
  // This test comes before the count is judged: after a failed read the file reads as ended, and
  // its empty token would pass for a count of 0 and hide the DOS error.
  if (reader.error() != platform::DosError::kNone) return IoStop(reader.error());
  // The end of the file reads as 0.
  const auto count = !count_token         ? std::nullopt
                     : count_token->empty() ? std::optional<int>(0)
                                            : ParseWholeNumber(*count_token);
  // A token such as "1.5" or "2x" stops here with error 106, while a well-formed 0 or 3 goes on to
  // the refusal below, whose runtime_error stays 0.
  if (!count) return BadNumber(SpecField::kCurveCount, count_token, reader.token_line(), 0);
  // The request has room for two curves; the editor writes no other count.
  if (*count != 1 && *count != 2) {
    SpecFault fault = Refusal(RequestFault::kCurveCount);
    fault.field = SpecField::kCurveCount;
    fault.text = *count_token;
    fault.first_line = fault.last_line = reader.token_line();
    return fault;
  }
  spec.CurveCount = *count;

  for (int k = 1; k <= spec.CurveCount; ++k) {
    CurveSpec& curve = spec.Curves[static_cast<std::size_t>(k - 1)];
    // The order of this table is the order of the numbers in the file. The pointers lead into spec
    // itself, so CheckCurve sees the values without another copy.
    const std::pair<SpecField, double*> fields[] = {{SpecField::kMP, &curve.MP},
                                                    {SpecField::kShift, &curve.Shift},
                                                    {SpecField::kF95, &curve.F95},
                                                    {SpecField::kF05, &curve.F05}};
    int mp_line = 0, shift_line = 0;
    for (const auto& [field, value_of_field] : fields) {
      std::optional<std::string> token;
      const auto value = Real(reader, token);
      // As with the count, a read error must be seen before the value, because Real turns the end
      // of the file into 0.
      if (reader.error() != platform::DosError::kNone) return IoStop(reader.error());
      if (!value) return BadNumber(field, token, reader.token_line(), k);
      if (field == SpecField::kMP) mp_line = reader.token_line();
      if (field == SpecField::kShift) shift_line = reader.token_line();
      *value_of_field = *value;
    }
    // The check needs all four numbers of the curve. A refused curve 1 returns before any number
    // of curve 2 is read.
    if (const RequestFault refused = CheckCurve(spec, k); refused != RequestFault::kNone) {
      SpecFault fault = Refusal(refused, k);
      fault.values = curve;
      // The marginal probability alone, or the shift and both fractiles.
      const bool mp = refused == RequestFault::kMarginalProbability;
      fault.field = mp ? SpecField::kMP : SpecField::kShift;
      fault.first_line = mp ? mp_line : shift_line;
      fault.last_line = mp ? mp_line : reader.token_line();
      return fault;
    }
  }
  return std::nullopt;
}

std::optional<SpecFault> Prepared(GraphSpec as_read, PreparedRequest& prepared) {
  // The result is assigned even when it is refused, so prepared is meaningful to a caller only
  // when no fault comes back.
  prepared = PrepareRequest(std::move(as_read));
  if (prepared.fault != RequestFault::kNone) return Refusal(prepared.fault, prepared.fault_curve);
  return std::nullopt;
}

std::optional<SpecFault> ReadSpec(platform::DosFile& file, GraphSpec& spec) {
  // Read block by block, only as far as the lines used.
  DataFileReader reader(file);
  if (auto fault = ReadSpecLines(reader, spec)) return fault;
  // A failing close is a fault too, even though the numbers were read. A fault met while reading
  // returns earlier and is the one reported.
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
  // The copy must come before the move on the next line, which gives spec away to be scaled. When
  // the read fails, the caller's as_read keeps its old value.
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
