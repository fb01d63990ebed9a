// The assessment data file: signature, titles, curve count and the curve
// parameters as typed, one per line, CR LF line ends.
#pragma once

#include <cstddef>      // for size_t
#include <optional>     // for optional
#include <string>       // for string
#include <string_view>  // for string_view

#include "model/graph_input.h"
#include "platform/dos/dos_files.h"
#include "platform/pc.h"
#include "platform/program_end.h"

namespace dorvak {

using platform::Pc;

inline constexpr std::string_view kSignature = "DORVAK92.7";

// Line reading of the data file: a line ends at CR or control-Z or the end
// of the file; moving on skips past the CR and one LF after it. A file whose
// first line ends in a lone LF (written on Linux: by a script, an editor, a
// git checkout) has LF line ends: there LF ends a line as well. In a file of
// CR LF lines an LF stays an ordinary character, as DOS reads it. A file is
// read block by block as far as its lines are used, and only the part of a
// line that is kept is held, so a huge file costs neither time nor memory.
class DataFileReader {
 public:
  // The characters of a token that are kept (leading zeros not counted).
  static constexpr std::size_t kMaxTokenLength = 4096;

  // Text in memory.
  explicit DataFileReader(std::string contents);
  // The file from its current position; it must outlive the reader.
  explicit DataFileReader(platform::DosFile& file);

  // The current line's first `max_length` characters; then moves to the next
  // line. Past the end of the file: empty.
  std::string ReadLine(std::size_t max_length);
  // A whole-number or real token: skips blanks, control characters and line
  // ends, then takes the characters up to the next blank, control character
  // or end of file; then moves to the next line. Empty at the end of the
  // file. A longer token than kMaxTokenLength keeps its first characters
  // when only digits follow them and it has no exponent (its value is then
  // the same as far as a count or a real can tell); otherwise it is nothing.
  std::optional<std::string> ReadToken();
  bool AtEnd();
  // The first failed read of the file (after it, the file reads as ended).
  platform::DosError error() const { return error_; }
  // The line, from 1, that the last token came from, for a message that
  // names it.
  int token_line() const { return token_line_; }

 private:
  static constexpr std::size_t kBlockBytes = 65536;
  // Decided by the first line end met.
  enum class LineEnds { kNotYetMet, kCarriageReturn, kCarriageReturnOrLineFeed };

  // The next character, or -1 at the end of the text.
  int Peek();
  void Advance() { ++position_; }
  // Whether c ends a line here; the first CR or LF met decides the file's
  // line ends.
  bool EndsLine(int c);
  // Moves past the line end c (CR LF as one).
  void SkipLineEnd(int c);

  platform::DosFile* file_ = nullptr;
  std::string buffer_;
  std::size_t position_ = 0;
  bool ended_ = false;  // the end of the file or a control-Z was met
  platform::DosError error_ = platform::DosError::kNone;
  LineEnds line_ends_ = LineEnds::kNotYetMet;
  int line_ = 1;
  int token_line_ = 0;
};

// A whole number as the data file holds it: an optional sign and decimal
// digits, nothing else. The value saturates instead of overflowing.
std::optional<int> ParseWholeNumber(std::string_view token);

// Reads line 1 and compares it with the signature.
bool HasSignature(platform::DosFile& file);
// The same over the first bytes of a file read already.
bool HasSignature(std::string_view contents);
// The same; on a mismatch shows the explanation, waits for RETURN and yields
// false.
bool CheckSignature(Pc& pc, platform::DosFile& file);
void SetDefaultInput(GraphInput& input);
// The load, with its warnings; ends the program (106) on a malformed count.
platform::MaybeEnd ReadDataFile(Pc& pc, platform::DosFile& file, GraphInput& input);
// Opens the file and loads it, or takes the defaults when it cannot be opened.
platform::MaybeEnd LoadOrDefault(Pc& pc, const std::string& file_name, GraphInput& input);
// Writes the file whole; a failure is the run-time error stop with its code.
platform::MaybeEnd SaveDataFile(Pc& pc, const std::string& file_name, const GraphInput& input);
// The file's text as SaveDataFile writes it.
std::string DataFileText(const GraphInput& input);

}  // namespace dorvak
