// The fitted estimates of data files as text for scripts: a readable table,
// CSV with one header row, JSON, or JSON lines. Amounts are in the report's
// display units, named by the scale word. The text comes piece by piece, so
// that a run over many files holds one file's rows at a time.
#pragma once

#include <string>  // for string

#include "cli/command_line.h"
#include "cli/prepared_report.h"

namespace dorvak::cli {

class EstimatesWriter {
 public:
  // several: the form for many files (a json array, a text table with a
  // line per curve); one file alone gives one json object and the long
  // text form.
  EstimatesWriter(EstimatesFormat format, bool points, bool several);

  // What comes before the first file: the csv header, the array's start,
  // the table's head.
  std::string Start() const;
  // One file's rows, or its json object.
  std::string Entry(const PreparedReport& report);
  // What comes after the last file.
  std::string Finish() const;

 private:
  EstimatesFormat format_;
  bool points_;
  bool several_;
  bool first_ = true;
};

// The shortest text that reads back as the same double (0.8, not
// 0.80000000000000004).
std::string ShortestNumber(double x);

}  // namespace dorvak::cli
