/*
 * Writes a curve as a json array, dropping a point when both its coordinates have the same
 * PrintedValue as the point before, even if the doubles differ.
 */
#include "cli/curve_points.h"

#include "cli/number_text.h"

namespace dorvak::cli {

bool RepeatsPoint(std::span<const double> x, std::span<const double> probability, std::size_t i) {
  return i > 0 && PrintedValue(x[i]) == PrintedValue(x[i - 1]) &&
         PrintedValue(probability[i]) == PrintedValue(probability[i - 1]);
}

void AppendJsonPoints(std::string& out, std::span<const double> x,
                      std::span<const double> probability) {
  out += '[';
  for (std::size_t p = 0; p < x.size(); ++p) {
    if (RepeatsPoint(x, probability, p)) continue;
    // Point 0 never counts as a repeat, so any later point needs the comma, whatever was skipped
    // in between.
    out += p ? ", {\"x\": " : "{\"x\": ";
    AppendJsonNumber(out, x[p]);
    out += ", \"probability\": ";
    AppendJsonNumber(out, probability[p]);
    out += '}';
  }
  out += ']';
}

}  // namespace dorvak::cli
