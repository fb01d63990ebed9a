#include "shell/data_file.h"

#include <algorithm>  // for min
#include <array>    // for array
#include <climits>  // for INT_MAX
#include <cstdint>  // for uint8_t
#include <optional>  // for optional
#include <utility>  // for move

#include "platform/console.h"
#include "platform/environment.h"
#include "platform/recovery_file.h"
#include "platform/speaker.h"  // for Clock
#include "shell/console_conventions.h"
#include "shell/parse_number.h"

namespace dorvak {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfFile = '\x1A';  // control-Z ends a text file
constexpr std::size_t kSignatureReadLength = 15;

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

void SetCurveTwoDefaults(CurveInput& curve) {
  curve.MPText = "1";
  curve.ShiftText = "0";
  curve.F95Text = "0";
  curve.F05Text = "0";
}

void ReadMarginal(Pc& pc, DataFileReader& reader, std::string& text) {
  text = TrimBlanks(reader.ReadLine(kParameterLength));
  const ParsedNumber parsed = ParseNumber(text);
  if (!parsed.is_number || parsed.value < 0 || parsed.value > 1)
    ShowLoadWarning(pc, "Illegal marginal probability \"" + text + "\"");
}

void ReadShiftAndFractiles(Pc& pc, DataFileReader& reader, CurveInput& curve) {
  struct Field {
    std::string& text;
    const char* warning;
  };
  const std::array<Field, 3> fields = {Field{curve.ShiftText, "Illegal Shift parameter"},
                                       Field{curve.F95Text, "Illegal F95 parameter"},
                                       Field{curve.F05Text, "Illegal F05 parameter"}};
  std::array<double, 3> values{};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    fields[i].text = TrimBlanks(reader.ReadLine(kParameterLength));
    const ParsedNumber parsed = ParseNumber(fields[i].text);
    if (!parsed.is_number)
      ShowLoadWarning(pc, std::string(fields[i].warning) + " \"" + fields[i].text + "\"");
    values[i] = parsed.value;  // 0 when not a number
  }
  if (!(values[0] < values[1] && values[1] < values[2]))
    ShowLoadWarning(pc, "Non-increasing Shift, F95, F05");
}

void ReadCurve(Pc& pc, DataFileReader& reader, CurveInput& curve) {
  ReadMarginal(pc, reader, curve.MPText);
  ReadShiftAndFractiles(pc, reader, curve);
}

}  // namespace

// Optional sign and decimal digits; the value saturates instead of
// overflowing, since only 1 and 2 mean anything.
std::optional<int> ParseWholeNumber(std::string_view token) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  if (i == token.size()) return std::nullopt;
  long long value = 0;
  for (; i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') return std::nullopt;
    if (value < INT_MAX) value = value * 10 + (token[i] - '0');
  }
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(negative ? -value : value);
}

DataFileReader::DataFileReader(std::string contents) : contents_(std::move(contents)) {
  // Nothing after a control-Z belongs to the text.
  const std::size_t end = contents_.find(kEndOfFile);
  if (end != std::string::npos) contents_.resize(end);
}

bool DataFileReader::AtEnd() const { return position_ >= contents_.size(); }

std::string DataFileReader::ReadLine(std::size_t max_length) {
  const std::size_t line_end = std::min(contents_.find(kCarriageReturn, position_), contents_.size());
  std::string text = contents_.substr(std::min(position_, contents_.size()),
                                      std::min(max_length, line_end - std::min(position_, line_end)));
  position_ = line_end;
  if (position_ < contents_.size()) {
    ++position_;  // the carriage return
    if (position_ < contents_.size() && contents_[position_] == kLineFeed) ++position_;
  }
  return text;
}

std::string DataFileReader::ReadToken() {
  while (position_ < contents_.size() && IsBlankOrControl(contents_[position_])) ++position_;
  const std::size_t start = position_;
  while (position_ < contents_.size() && !IsBlankOrControl(contents_[position_])) ++position_;
  std::string token = contents_.substr(start, position_ - start);
  ReadLine(0);  // the rest of the line
  return token;
}

bool CheckSignature(Pc& pc, platform::DosFile& file) {
  // Only the first characters of line 1 matter; a huge file is not read
  // whole. A block read fills the buffer unless the file ends first.
  std::array<std::uint8_t, kSignatureReadLength> buffer{};
  const auto read = file.Read(buffer);
  if (read) {
    DataFileReader reader(std::string(buffer.begin(), buffer.begin() + static_cast<long>(*read)));
    if (reader.ReadLine(kSignatureReadLength) == kSignature) return true;
  }

  pc.console.GotoXY(1, 12);
  pc.console.WriteLine("This file exists, but is not a valid DORVAK data file; or its version");
  pc.console.WriteLine("number is not compatible with the present release of DORVAK.");
  pc.console.WriteLine();
  pc.console.WriteLine("Find the correct data file name and try again.");
  pc.console.WriteLine("Or create a new data file using this version of DORVAK.");
  Beep(pc);
  pc.console.WriteLine();
  pc.console.Write("RETURN to continue...");
  WaitForReturn(pc);
  return false;
}

void SetDefaultInput(GraphInput& input) {
  input = GraphInput{};
  input.CurveCount = 1;
  input.Curves[0] = CurveInput{.F95Text = "1", .F05Text = "2", .MPText = "1", .ShiftText = "0"};
  SetCurveTwoDefaults(input.Curves[1]);
}

platform::MaybeEnd ReadDataFile(Pc& pc, platform::DosFile& file, GraphInput& input) {
  SetPlainColours(pc, 10);
  pc.console.ClearWindow();
  pc.console.GotoXY(29, 12);
  pc.console.Write("Reading input file ...");

  auto contents = file.ReadAll();
  if (!contents) return platform::RuntimeErrorEnd(contents.error());
  DataFileReader reader(std::move(*contents));

  reader.ReadLine(0);  // the signature, checked when the file was chosen
  input.MainTitle = reader.ReadLine(kTitleLength);
  input.SubTitle = reader.ReadLine(kTitleLength);
  input.XAxisTitle = reader.ReadLine(kTitleLength);

  const std::string token = reader.ReadToken();
  int count = 0;  // the end of the file reads as 0
  if (!token.empty()) {
    const std::optional<int> number = ParseWholeNumber(token);
    if (!number) return platform::RuntimeErrorEnd(platform::DosError::kInvalidNumericFormat);
    count = *number;
  }

  ReadCurve(pc, reader, input.Curves[0]);
  if (count == 2) {
    ReadCurve(pc, reader, input.Curves[1]);
  } else {
    SetCurveTwoDefaults(input.Curves[1]);
  }
  // Only 2 shows a second curve; every other count is taken as one curve, so
  // the forms, the graph and the next save see 1 or 2 only.
  input.CurveCount = count == 2 ? 2 : 1;
  return std::nullopt;
}

platform::MaybeEnd LoadOrDefault(Pc& pc, const std::string& file_name, GraphInput& input) {
  auto file = pc.files.OpenRead(file_name);
  if (!file) {
    SetDefaultInput(input);
    return std::nullopt;
  }
  return ReadDataFile(pc, *file, input);
}

std::string DataFileText(const GraphInput& input) {
  std::string text;
  const auto line = [&text](std::string_view content) {
    text += content;
    text += "\r\n";
  };
  const auto curve = [&line](const CurveInput& c) {
    line(CutTo(c.MPText, kParameterLength));
    line(CutTo(c.ShiftText, kParameterLength));
    line(CutTo(c.F95Text, kParameterLength));
    line(CutTo(c.F05Text, kParameterLength));
  };
  line(kSignature);
  line(CutTo(input.MainTitle, kTitleLength));
  line(CutTo(input.SubTitle, kTitleLength));
  line(CutTo(input.XAxisTitle, kTitleLength));
  line(std::to_string(input.CurveCount));
  curve(input.Curves[0]);
  if (input.CurveCount == 2) curve(input.Curves[1]);
  return text;
}

platform::MaybeEnd SaveDataFile(Pc& pc, const std::string& file_name, const GraphInput& input) {
  // Written whole to a temporary file and renamed over the old one, so that
  // a failed save leaves the previous file as it was.
  const std::string text = DataFileText(input);
  const platform::DosError error = pc.files.ReplaceFile(file_name, text);
  if (error == platform::DosError::kNone) return std::nullopt;

  // The stop stays, but the edits are not lost: they go to a recovery file
  // first, named once the terminal is given back.
  platform::ProgramEnd end = platform::RuntimeErrorEnd(error);
  const auto kept = platform::WriteRecoveryFile(pc.environment, file_name, text, pc.clock.Now());
  if (kept) {
    end.closing_lines = {"DORVAK could not save " + file_name + ".",
                         "The assessment is kept in " + *kept};
  } else {
    end.closing_lines = {"DORVAK could not save " + file_name + ",",
                         "nor keep the assessment in a recovery file (error " +
                             std::to_string(platform::Code(kept.error())) + ": " +
                             platform::DosErrorText(kept.error()) + ")."};
  }
  return end;
}

}  // namespace dorvak
