// The total of many assessments as text for people and scripts: the plays,
// the table of the files (each curve's play, MP, conditional and
// unconditional mean, with a minimum size its commercial MP and mean, and
// share of its total's mean), each total's estimates and the law of its
// number of successes, then the same for each play's total. Amounts are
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
  const std::vector<TotalEstimates>& play_totals;  // each play's, in the order of the plays
  const std::vector<TermRow>& rows;
  const DisplayRecords& shown;  // its scale, and the titles
};

std::string AggregateText(const AggregateTable& table, EstimatesFormat format, bool points);

// An amount of the files' units in the display units of the total.
double InDisplayUnits(double amount, int scale_power);

// How the outputs call a play: "Play 2", or "Play 2 'North'" where named.
std::string PlayCalled(const Portfolio& portfolio, int play);
// The numbers of the plays holding a file, the outermost first: "1/3".
std::string PlayPath(const Portfolio& portfolio, int play);

}  // namespace dorvak::cli
