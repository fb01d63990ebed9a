/*
 * Renders the finished total of many assessments as a text report, csv or json. AggregateText
 * picks one of three builders, and each makes a single string from the same AggregateTable: first
 * the rows of the files' curves, then the totals. Amounts arrive in the files' units and pass
 * through InDisplayUnits on their way out, while chances, shares and counts are printed unscaled.
 * Conditional and Unconditional gather a total's two sets of estimates into the same Side, so that
 * each builder can format both alike.
 */
#include "cli/aggregate_output.h"

#include <array>        // for array
#include <cstdio>       // for snprintf
#include <string_view>  // for string_view

#include "cli/curve_points.h"
#include "cli/estimates_output.h"
#include "model/axis_scaling.h"  // for FormatValue

namespace dorvak::cli {
namespace {

// In the order of the fractile arrays: index j here names index j of CondF, UncondF and
// Side::fractiles, so a change of order must be made in all of them together.
constexpr std::array<std::string_view, kFractiles> kFractileNames = {"F95", "F90", "F75", "F50",
                                                                     "F25", "F10", "F05"};
// Stands in the text table where a side has no mode; csv leaves that cell empty and json writes
// null.
constexpr std::string_view kNoMode = "--------";

// One side of a total's estimates, in display units.
struct Side {
  // Conditional and Unconditional fill a Side by position, so these fields must keep their order:
  // a swap of median and sd would still compile and mislabel both.
  double mean, median, sd;
  // Empty where there is no mode to show, which is not the same as a mode of 0.
  std::optional<double> mode;
  std::array<double, kFractiles> fractiles;
};

// Given a positive total. Its mode is the peak of that density, where it
// has one inside its range.
Side Conditional(const TotalEstimates& t, int power) {
  Side side{InDisplayUnits(t.CondMean, power), InDisplayUnits(t.CondMedian, power),
            InDisplayUnits(t.CondSD, power), std::nullopt, {}};
  if (t.Mode) side.mode = InDisplayUnits(*t.Mode, power);
  for (int j = 0; j < kFractiles; ++j) side.fractiles[j] = InDisplayUnits(t.CondF[j], power);
  return side;
}

// As for one file, the mixture with "nothing at all" has no mode of its own
// unless a positive total is certain.
Side Unconditional(const TotalEstimates& t, int power) {
  Side side{InDisplayUnits(t.Mean, power), InDisplayUnits(t.UncondMedian, power),
            InDisplayUnits(t.SD, power), std::nullopt, {}};
  // The comparison is exact on purpose: at a PAny of 0.999 some chance still lies on a total of 0,
  // so the mode stays empty although Conditional shows one.
  if (t.Mode && t.PAny == 1) side.mode = InDisplayUnits(*t.Mode, power);
  for (int j = 0; j < kFractiles; ++j) side.fractiles[j] = InDisplayUnits(t.UncondF[j], power);
  return side;
}

// The X of the total's curve points in display units.
std::array<double, kCurvePoints> ShownX(const TotalEstimates& t, int power) {
  // Repeated points are left in, so that index p still matches CurveProb[p]; the writers decide
  // with RepeatsPoint what to skip.
  std::array<double, kCurvePoints> x{};
  for (std::size_t p = 0; p < kCurvePoints; ++p) x[p] = InDisplayUnits(t.CurveX[p], power);
  return x;
}

// Pads on the right and never cuts: a text longer than width keeps its length and pushes the
// columns after it.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Pads on the left; like Padded it lets a text that is too long run over its column instead of
// losing digits.
std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// Takes a fraction, not a percentage: 0.256 gives "25.6%".
std::string Percent(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%", 100 * share);
  return text;
}

std::string MpReadingName(MpReading reading) {
  return reading == MpReading::kMarginal ? "marginal" : "given-play";
}

// Goes from the row to its term, from the term to the file's index, and from there to the file. It
// needs term_files to hold one entry for each term of the portfolio; the reference lives as long
// as table.read.
const AssessedFile& FileOf(const AggregateTable& table, const TermRow& row) {
  return table.read.files[static_cast<std::size_t>(
      table.read.term_files[static_cast<std::size_t>(row.Term)])];
}

// The play must be a real index: callers test for kNoPlay first, as it has no entry in Plays.
double PlayChanceOf(const AggregateTable& table, int play) {
  return table.read.portfolio.Plays[static_cast<std::size_t>(play)].Chance;
}

std::string Text(const AggregateTable& table, bool points) {
  // One power serves the whole report, so the files' means and the totals can be compared
  // directly.
  const int power = table.shown.ScalePower;
  const GraphSpec& spec = table.shown.Spec;
  std::string out;
  out += "Title      " + Shown(spec.Title) + "\n";
  out += "Subtitle   " + Shown(spec.Subtitle) + "\n";
  out += "X axis     " + Shown(table.read.xlabel) + "\n";
  out += "Amounts    " +
         (table.shown.ScaleWord.empty() ? std::string("as entered")
                                        : "in " + table.shown.ScaleWord) +
         "\n";
  out += "MP         " +
         std::string(table.read.portfolio.Reading == MpReading::kMarginal
                         ? "marginal: a file's chance of existing at all"
                         : "given-play: a played file's chance once its play works") +
         "\n";
  // Plays are stored from 0 and shown from 1 here, in the rows below and in the other two formats,
  // so Plays[0] is "Play 1".
  const auto& plays = table.read.portfolio.Plays;
  for (std::size_t p = 0; p < plays.size(); ++p)
    out += "Play " + std::to_string(p + 1) + "     works with chance " +
           FormatValue(plays[p].Chance) + "\n";

  // The headings are spaced by hand to the widths used for the rows: 6, 7, 11, 12, 12 and 8, then
  // two blanks. A change to one width needs the same change here. The name comes last because its
  // length varies.
  out += "\n  Play  Curve         MP   Cond mean Uncond mean   Share  Data file\n";
  for (const TermRow& row : table.rows) {
    out += RightAligned(row.Play == kNoPlay ? "-" : std::to_string(row.Play + 1), 6) +
           RightAligned(std::to_string(row.Curve), 7) + RightAligned(FormatValue(row.MP), 11) +
           RightAligned(FormatValue(InDisplayUnits(row.CondMean, power)), 12) +
           RightAligned(FormatValue(InDisplayUnits(row.UncondMean, power)), 12) +
           RightAligned(Percent(row.Share), 8) + "  " + Shown(FileOf(table, row).name) + "\n";
  }

  for (const TotalEstimates& total : table.totals) {
    out += "\nTotal " + std::to_string(total.Curve) + ": curve " + std::to_string(total.Curve) +
           " of " + std::to_string(total.Prospects) +
           (total.Prospects == 1 ? " data file" : " data files") + "\n";
    out += "  Chance of at least one success " + FormatValue(total.PAny) + "\n";
    out += "  Expected successes             " + FormatValue(total.ExpectedSuccesses) + "\n";
    out += "                       Conditional  Unconditional\n";
    const Side cond = Conditional(total, power);
    const Side uncond = Unconditional(total, power);
    // Writes one line of the estimates: the label in 18 columns after two blanks, then the
    // conditional value in 12 and the unconditional one in 15. It appends to out directly, so the
    // order of the calls is the order of the lines.
    const auto row = [&](std::string_view name, const std::string& a, const std::string& b) {
      out += "  " + Padded(std::string(name), 18) + RightAligned(a, 12) + RightAligned(b, 15) + "\n";
    };
    const auto mode = [](const Side& side) {
      return side.mode ? FormatValue(*side.mode) : std::string(kNoMode);
    };
    row("Mean", FormatValue(cond.mean), FormatValue(uncond.mean));
    row("Median", FormatValue(cond.median), FormatValue(uncond.median));
    row("Mode", mode(cond), mode(uncond));
    row("Std deviation", FormatValue(cond.sd), FormatValue(uncond.sd));
    for (std::size_t j = 0; j < kFractiles; ++j)
      row(kFractileNames[j], FormatValue(cond.fractiles[j]), FormatValue(uncond.fractiles[j]));
    out += "  (conditional: given that the total is above 0)\n";
    if (points) {
      // The number shown is the point's place in the full curve, not a running count, so the
      // numbers jump where RepeatsPoint drops a point.
      out += "\n  Point             X  Probability of more\n";
      const auto x = ShownX(total, power);
      for (std::size_t p = 0; p < kCurvePoints; ++p)
        if (!RepeatsPoint(x, total.CurveProb, p))
          out += "  " + RightAligned(std::to_string(p + 1), 5) +
                 RightAligned(FormatValue(x[p]), 12) +
                 RightAligned(FormatValue(total.CurveProb[p]), 12) + "\n";
    }
  }
  return out;
}

// The twelve names written here and those of EstimateColumns must stay in step with the cells Csv
// appends, since both kinds of row, "file" and "total", share this one header.
std::string CsvHeader(bool points) {
  return "row,file,host_path,play,play_chance,curve,scale,MP,Share,Prospects,ExpectedSuccesses,"
         "PAny" + EstimateColumns(points) + "\n";
}

// Each cell brings its own leading comma, so the result can be appended to a row that does not end
// in one. Without a mode two commas meet and the column stays in place.
std::string CsvSide(const Side& side) {
  std::string out = "," + ShortestNumber(side.mean) + "," + ShortestNumber(side.median) + ",";
  if (side.mode) out += ShortestNumber(*side.mode);
  out += "," + ShortestNumber(side.sd);
  for (const double f : side.fractiles) out += "," + ShortestNumber(f);
  return out;
}

std::string Csv(const AggregateTable& table, bool points) {
  const int power = table.shown.ScalePower;
  const std::string& scale = table.shown.ScaleWord;
  // A file's row holds its means alone; the columns of a total stay empty.
  const std::string empty_side(1 + 4 + kFractiles - 2, ',');
  // Two cells for each curve point, its X and its probability, both blank in a file's row.
  const std::string empty_points = points ? std::string(2 * kCurvePoints, ',') : "";
  std::string out = CsvHeader(points);
  for (const TermRow& row : table.rows) {
    const AssessedFile& file = FileOf(table, row);
    // The name is converted to UTF-8 first, while host_path goes in as it is. Both pass through
    // CsvField because a name may hold a comma or a quote.
    out += "file," + CsvField(Utf8(file.name)) + "," + CsvField(file.host_path) + ",";
    if (row.Play != kNoPlay)
      out += std::to_string(row.Play + 1) + "," + ShortestNumber(PlayChanceOf(table, row.Play));
    else
      out += ",";
    // The three commas at the end leave Prospects, ExpectedSuccesses and PAny empty, as these
    // belong to totals.
    out += "," + std::to_string(row.Curve) + "," + scale + "," + ShortestNumber(row.MP) + "," +
           ShortestNumber(row.Share) + ",,,";
    // The comma, the mean and empty_side together must match the cells of CsvSide. With 7
    // fractiles a side has 4 + 7 = 11 cells: one comma before the mean and 1 + 4 + 7 - 2 = 10
    // after it.
    out += "," + ShortestNumber(InDisplayUnits(row.CondMean, power)) + empty_side;
    out += "," + ShortestNumber(InDisplayUnits(row.UncondMean, power)) + empty_side;
    out += empty_points + "\n";
  }
  for (const TotalEstimates& total : table.totals) {
    // The five commas skip file, host_path, play and play_chance; MP is empty too, and the share
    // is 1 because the files' shares are parts of this total.
    out += "total,,,,," + std::to_string(total.Curve) + "," + scale + ",,1," +
           std::to_string(total.Prospects) + "," + ShortestNumber(total.ExpectedSuccesses) + "," +
           ShortestNumber(total.PAny);
    out += CsvSide(Conditional(total, power)) + CsvSide(Unconditional(total, power));
    if (points) {
      const auto x = ShownX(total, power);
      // All the X values come first, then all the probabilities. Both passes ask RepeatsPoint
      // about the same pair of arrays, so a repeated point is blank in both halves and its columns
      // remain.
      for (const auto* values : {&x, &total.CurveProb})
        for (std::size_t p = 0; p < kCurvePoints; ++p)
          out += "," + (RepeatsPoint(x, total.CurveProb, p) ? "" : ShortestNumber((*values)[p]));
    }
    out += "\n";
  }
  return out;
}

std::string JsonSide(const Side& side) {
  std::string out = "{\"mean\": " + JsonNumber(side.mean) +
                    ", \"median\": " + JsonNumber(side.median) +
                    ", \"mode\": " + (side.mode ? JsonNumber(*side.mode) : "null") +
                    ", \"sd\": " + JsonNumber(side.sd) + ", \"fractiles\": {";
  // The comma goes before each entry but the first, which keeps the object valid without trimming
  // the end.
  for (std::size_t j = 0; j < kFractiles; ++j)
    out += (j ? ", \"" : "\"") + std::string(kFractileNames[j]) +
           "\": " + JsonNumber(side.fractiles[j]);
  return out + "}}";
}

std::string Json(const AggregateTable& table, bool points) {
  const int power = table.shown.ScalePower;
  const GraphSpec& spec = table.shown.Spec;
  const Portfolio& portfolio = table.read.portfolio;
  std::string out = "{\"title\": " + JsonString(spec.Title) +
                    ", \"subtitle\": " + JsonString(spec.Subtitle) +
                    ", \"xlabel\": " + JsonString(table.read.xlabel) +
                    ", \"scale\": " + JsonString(table.shown.ScaleWord) + ",\n \"mp\": \"" +
                    MpReadingName(portfolio.Reading) + "\", \"plays\": [";
  for (std::size_t p = 0; p < portfolio.Plays.size(); ++p)
    out += (p ? ", " : "") + std::string("{\"play\": ") + std::to_string(p + 1) +
           ", \"chance\": " + JsonNumber(portfolio.Plays[p].Chance) + "}";
  out += "],\n \"files\": [";
  // One object per file with its curves, as --estimates lists them.
  int open_file = -1;
  // Groups the rows by file, which needs the rows of one file to be adjacent. With curves 1 and 2
  // of file 0 and then curve 1 of file 1, the first row opens an object, the second only adds a
  // curve, and the third closes file 0 with "]}," before opening its own.
  for (const TermRow& row : table.rows) {
    const int file = table.read.term_files[static_cast<std::size_t>(row.Term)];
    if (file != open_file) {
      if (open_file >= 0) out += "]},";
      const AssessedFile& f = table.read.files[static_cast<std::size_t>(file)];
      out += "\n  {\"file\": " + JsonString(f.name) +
             ", \"host_path\": " + JsonStringOfUtf8(f.host_path) + ", \"play\": " +
             (row.Play == kNoPlay ? std::string("null") : std::to_string(row.Play + 1)) +
             ", \"curves\": [";
      open_file = file;
    } else {
      out += ", ";
    }
    out += "{\"curve\": " + std::to_string(row.Curve) + ", \"MP\": " + JsonNumber(row.MP) +
           ", \"conditional_mean\": " + JsonNumber(InDisplayUnits(row.CondMean, power)) +
           ", \"unconditional_mean\": " + JsonNumber(InDisplayUnits(row.UncondMean, power)) +
           ", \"share\": " + JsonNumber(row.Share) + "}";
  }
  // Closes the last file, which no later row does; with no rows at all nothing was opened, and the
  // list stays empty.
  if (open_file >= 0) out += "]}";
  out += "],\n \"totals\": [";
  for (std::size_t k = 0; k < table.totals.size(); ++k) {
    const TotalEstimates& total = table.totals[k];
    // Used twice: its mean, median, mode and sd stand directly in the total's object, and the
    // whole side follows under "unconditional".
    const Side uncond = Unconditional(total, power);
    out += (k ? ",\n  " : "\n  ") + std::string("{\"curve\": ") + std::to_string(total.Curve) +
           ", \"prospects\": " + std::to_string(total.Prospects) +
           ", \"expected_successes\": " + JsonNumber(total.ExpectedSuccesses) +
           ", \"p_any\": " + JsonNumber(total.PAny) + ", \"mean\": " + JsonNumber(uncond.mean) +
           ", \"median\": " + JsonNumber(uncond.median) +
           ", \"mode\": " + (uncond.mode ? JsonNumber(*uncond.mode) : "null") +
           ", \"sd\": " + JsonNumber(uncond.sd) +
           ", \"estimated_error\": " + JsonNumber(total.EstimatedError) +
           ",\n   \"conditional\": " + JsonSide(Conditional(total, power)) +
           ",\n   \"unconditional\": " + JsonSide(uncond);
    if (points) {
      out += ",\n   \"points\": ";
      AppendJsonPoints(out, ShownX(total, power), total.CurveProb);
    }
    out += "}";
  }
  return out + "\n ]}\n";
}

}  // namespace

double InDisplayUnits(double amount, int scale_power) {
  // By 1000 once for each 3 of the power, as the request's amounts moved.
  for (int n = scale_power; n > 0; n -= 3) amount /= 1000;
  for (int n = scale_power; n < 0; n += 3) amount *= 1000;
  return amount;
}

// Text is built after the switch, so that a value is returned on every path. Both json formats
// give the same single document.
std::string AggregateText(const AggregateTable& table, EstimatesFormat format, bool points) {
  switch (format) {
    case EstimatesFormat::kCsv:
      return Csv(table, points);
    case EstimatesFormat::kJson:
    case EstimatesFormat::kJsonl:
      return Json(table, points);
    case EstimatesFormat::kText:
      break;
  }
  return Text(table, points);
}

}  // namespace dorvak::cli
