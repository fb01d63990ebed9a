// The total of many assessments as text for people and scripts: the table
// of the files (each curve's play, MP, conditional and unconditional mean
// and share of its total's mean) and each total's estimates. Amounts are
// in the display units of the total, named by its scale word; csv and json
// carry every number in full precision.
#pragma once

#include <string>  // for string
#include <vector>  // for vector

#include "cli/aggregate_read.h"
#include "cli/command_line.h"
#include "portfolio/display_records.h"
#include "portfolio/totals.h"

namespace dorvak::cli {

struct AggregateTable {
  const Assessments& read;
  const std::vector<TotalEstimates>& totals;
  const std::vector<TermRow>& rows;
  const DisplayRecords& shown;  // its scale, and the titles
};

std::string AggregateText(const AggregateTable& table, EstimatesFormat format, bool points);

// An amount of the files' units in the display units of the total.
double InDisplayUnits(double amount, int scale_power);

}  // namespace dorvak::cli
