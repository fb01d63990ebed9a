// The fitted estimates of data files as text for scripts: a readable table,
// CSV with one header row, JSON, or JSON lines. Amounts are in the report's
// display units, named by the scale word. The text comes piece by piece, so
// that a run over many files holds one file's rows at a time.
#pragma once

#include <optional>     // for optional
#include <string>       // for string
#include <string_view>  // for string_view
#include <vector>       // for vector

#include "cli/command_line.h"
#include "cli/number_text.h"
#include "cli/prepared_report.h"

namespace dorvak::cli {

class EstimatesWriter {
 public:
  // several: the form for many files (a json array, a text table with a
  // line per curve); one file alone gives one json object and the long
  // text form. terminal_columns: the width of the terminal the text goes
  // to, or nothing when it goes to a file or a pipe; a terminal narrower
  // than the full table gets a block per file with the columns that fit.
  EstimatesWriter(EstimatesFormat format, bool points, bool several,
                  std::optional<int> terminal_columns = std::nullopt);

  // What comes before the first file: the csv header, the array's start,
  // the table's head.
  std::string Start() const;
  // One file's rows, or its json object; valid until the next call.
  const std::string& Entry(const PreparedReport& report);
  // What comes after the last file.
  std::string Finish() const;

 private:
  EstimatesFormat format_;
  bool points_;
  bool several_;
  bool first_ = true;
  std::string entry_;  // kept, so that its room serves every file
  // The narrow table's columns, in the full table's order; empty for the
  // full table.
  std::vector<int> narrow_columns_;
};

// Titles are code page 437 bytes; scripts read UTF-8.
std::string Utf8(std::string_view cp437);
// The same for plain text, read on a terminal: control bytes shown, not sent.
std::string Shown(std::string_view cp437);
// A json string of code page 437 text, or of text in UTF-8 already.
std::string JsonString(std::string_view cp437);
std::string JsonStringOfUtf8(std::string_view utf8);
// A csv field: quoted, its quotes doubled, when it holds a comma, a quote,
// a line end or another control byte (DEL included).
std::string CsvField(std::string_view text);
// The csv columns of the estimates after a row's own: ",CondMean,...,CondF05,
// UncondMean,...", and with points ",X1,...,X70,Prob1,...,Prob70".
std::string EstimateColumns(bool points);

}  // namespace dorvak::cli
