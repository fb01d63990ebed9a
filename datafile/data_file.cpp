#include "datafile/data_file.h"

#include <algorithm>  // for min
#include <array>    // for array
#include <climits>  // for INT_MAX
#include <cstring>  // for memchr
#include <cstdint>  // for uint8_t
#include <optional>  // for optional
#include <span>     // for span
#include <utility>  // for move

#include "console/console_conventions.h"
#include "model/parse_number.h"
#include "platform/console.h"
#include "platform/host/environment.h"
#include "platform/dos/recovery_file.h"
#include "platform/speaker.h"  // for Clock

namespace dorvak {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfFile = '\x1A';  // control-Z ends a text file
constexpr std::size_t kSignatureReadLength = 15;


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

DataFileReader::DataFileReader(std::string contents) : buffer_(std::move(contents)) {}

DataFileReader::DataFileReader(platform::DosFile& file) : file_(&file) {}

int DataFileReader::Peek() {
  if (ended_) return -1;
  if (position_ >= buffer_.size()) {
    position_ = 0;
    buffer_.clear();
    if (file_ != nullptr) {
      buffer_.resize(kBlockBytes);
      const auto got = file_->Read(std::span(reinterpret_cast<std::uint8_t*>(buffer_.data()), buffer_.size()));
      if (!got) error_ = got.error();
      buffer_.resize(got ? *got : 0);
    }
    if (buffer_.empty()) {
      ended_ = true;
      return -1;
    }
  }
  const char c = buffer_[position_];
  // Nothing after a control-Z belongs to the text.
  if (c == kEndOfFile) {
    ended_ = true;
    return -1;
  }
  return static_cast<unsigned char>(c);
}

bool DataFileReader::AtEnd() { return Peek() < 0; }

bool DataFileReader::EndsLine(int c) {
  if (c == kCarriageReturn) {
    if (line_ends_ == LineEnds::kNotYetMet) line_ends_ = LineEnds::kCarriageReturn;
    return true;
  }
  if (c != kLineFeed) return false;
  if (line_ends_ == LineEnds::kNotYetMet) line_ends_ = LineEnds::kCarriageReturnOrLineFeed;
  return line_ends_ == LineEnds::kCarriageReturnOrLineFeed;
}

void DataFileReader::SkipLineEnd(int c) {
  Advance();
  ++line_;
  if (c == kCarriageReturn && Peek() == kLineFeed) Advance();
}

std::string DataFileReader::ReadLine(std::size_t max_length) {
  std::string text;
  int c = Peek();
  for (; c >= 0 && !EndsLine(c); c = Peek()) {
    if (text.size() < max_length) {
      text.push_back(static_cast<char>(c));
      Advance();
    } else {
      // The rest of a long line is skipped a block at a time.
      const char* rest = buffer_.data() + position_;
      std::size_t length = buffer_.size() - position_;
      for (const char stop : {kCarriageReturn, kLineFeed, kEndOfFile}) {
        if (stop == kLineFeed && line_ends_ == LineEnds::kCarriageReturn) continue;
        if (const void* found = std::memchr(rest, stop, length))
          length = static_cast<std::size_t>(static_cast<const char*>(found) - rest);
      }
      // The character at position_ ends no line, so at least it is passed.
      position_ += length;
    }
  }
  if (c >= 0) SkipLineEnd(c);
  return text;
}

std::optional<std::string> DataFileReader::ReadToken() {
  int c = Peek();
  for (; c >= 0 && c <= ' '; c = Peek()) {
    if (EndsLine(c))
      SkipLineEnd(c);
    else
      Advance();
  }
  token_line_ = line_;
  std::string token;
  bool cut = false;
  bool only_digits_cut = true;
  for (; c > ' '; c = Peek()) {
    const char ch = static_cast<char>(c);
    const bool digit = ch >= '0' && ch <= '9';
    // A leading zero before another digit changes no value: it is not kept,
    // so a long run of them does not count against the bound.
    const std::size_t sign = !token.empty() && (token[0] == '+' || token[0] == '-') ? 1 : 0;
    if (digit && token.size() == sign + 1 && token[sign] == '0') token.pop_back();
    if (token.size() < kMaxTokenLength) {
      token.push_back(ch);
    } else {
      cut = true;
      only_digits_cut = only_digits_cut && digit;
    }
    Advance();
  }
  ReadLine(0);  // the rest of the line
  // Digits past the bound change a whole number only where it saturates, and
  // a real's only below its precision; anything else past it (an exponent
  // among them) cannot be read.
  if (cut && (!only_digits_cut || token.find_first_of("Ee") != std::string::npos))
    return std::nullopt;
  return token;
}

bool HasSignature(std::string_view contents) {
  DataFileReader reader(std::string(contents.substr(0, kSignatureReadLength)));
  return reader.ReadLine(kSignatureReadLength) == kSignature;
}

bool HasSignature(platform::DosFile& file) {
  // Only the first characters of line 1 matter; a huge file is not read
  // whole. A block read fills the buffer unless the file ends first.
  std::array<std::uint8_t, kSignatureReadLength> buffer{};
  const auto read = file.Read(buffer);
  if (!read) return false;
  return HasSignature(std::string_view(reinterpret_cast<const char*>(buffer.data()), *read));
}

bool CheckSignature(Pc& pc, platform::DosFile& file) {
  if (HasSignature(file)) return true;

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

  DataFileReader reader(file);
  reader.ReadLine(0);  // the signature, checked when the file was chosen
  input.MainTitle = reader.ReadLine(kTitleLength);
  input.SubTitle = reader.ReadLine(kTitleLength);
  input.XAxisTitle = reader.ReadLine(kTitleLength);

  const std::optional<std::string> token = reader.ReadToken();
  if (reader.error() != platform::DosError::kNone) return platform::RuntimeErrorEnd(reader.error());
  int count = 0;  // the end of the file reads as 0
  if (!token || !token->empty()) {
    const std::optional<int> number = token ? ParseWholeNumber(*token) : std::nullopt;
    if (!number) return platform::RuntimeErrorEnd(platform::DosError::kInvalidNumericFormat);
    count = *number;
  }

  ReadCurve(pc, reader, input.Curves[0]);
  if (count == 2) {
    ReadCurve(pc, reader, input.Curves[1]);
  } else {
    SetCurveTwoDefaults(input.Curves[1]);
  }
  // The lines after the last one used are never read.
  if (reader.error() != platform::DosError::kNone) return platform::RuntimeErrorEnd(reader.error());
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
    end.closing_lines = {"DORVAK could not save " + file_name + "."};
    if (!kept->notice.empty()) end.closing_lines.push_back(kept->notice);
    end.closing_lines.push_back("The assessment is kept in " + kept->path);
  } else {
    end.closing_lines = {"DORVAK could not save " + file_name + ",",
                         "nor keep the assessment in a recovery file (error " +
                             std::to_string(platform::Code(kept.error())) + ": " +
                             platform::DosErrorText(kept.error()) + ")."};
  }
  return end;
}

}  // namespace dorvak
